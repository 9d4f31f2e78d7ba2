-- Takes a question out of its exam, with the answers given to it.
SELECT kelvo_fail('no such question') WHERE NOT EXISTS (
  SELECT 1 FROM ExamQuestions WHERE ExmQstId = :ID);
CREATE TEMP TABLE IF NOT EXISTS QstDropped (Qstid INTEGER);
DELETE FROM QstDropped;
INSERT INTO QstDropped SELECT ExmQstQstId FROM ExamQuestions WHERE ExmQstId = :ID;
DELETE FROM ExamAnswers WHERE EqaExamQstId = :ID;
DELETE FROM ExamQuestions WHERE ExmQstId = :ID;
DELETE FROM Questions
 WHERE Qstid IN (SELECT Qstid FROM QstDropped)
   AND Qstid NOT IN (SELECT ExmQstQstId FROM ExamQuestions);
