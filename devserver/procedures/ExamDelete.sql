-- Deletes an exam with its questions, answers and results.
DELETE FROM ExamAnswers
 WHERE EqaExamQstId IN (SELECT ExmQstId FROM ExamQuestions WHERE ExmQstExmId = :ID);
DELETE FROM ExamResults WHERE ExrExmId = :ID;
CREATE TEMP TABLE IF NOT EXISTS ExamDropped (Qstid INTEGER);
DELETE FROM ExamDropped;
INSERT INTO ExamDropped SELECT ExmQstQstId FROM ExamQuestions WHERE ExmQstExmId = :ID;
DELETE FROM ExamQuestions WHERE ExmQstExmId = :ID;
DELETE FROM Questions
 WHERE Qstid IN (SELECT Qstid FROM ExamDropped)
   AND Qstid NOT IN (SELECT ExmQstQstId FROM ExamQuestions);
DELETE FROM Exams WHERE ExmId = :ID;
