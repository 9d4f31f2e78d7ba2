-- The frequently asked questions, in the order the team wrote them.

SELECT QsText, Answer FROM CommonQuestions ORDER BY CqId;
