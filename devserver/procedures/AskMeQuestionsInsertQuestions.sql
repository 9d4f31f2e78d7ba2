-- A question to the support team; an empty one is refused.

SELECT kelvo_fail('empty question') WHERE length(trim(:AskMeQuestion)) = 0;
INSERT INTO SupportQuestions (UserId, Text, QuestionDate)
VALUES (CAST(:Id AS INTEGER), :AskMeQuestion, kelvo_shamsi_today(0));
