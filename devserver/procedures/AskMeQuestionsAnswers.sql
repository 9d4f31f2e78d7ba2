-- The questions a user asked the support team, newest first, with answers.

SELECT Text, Answer, QuestionDate
  FROM SupportQuestions
 WHERE UserId = CAST(:Id AS INTEGER)
 ORDER BY QuestionDate DESC, QId DESC;
