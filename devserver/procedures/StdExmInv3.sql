-- A student's answers to an exam. QstAnswList is "501*3^502*1": question ids
-- (Qstid) and the chosen option (0 withdrawn). SabtNahayiFlag 0 keeps them;
-- 1 also records the final submission with its mark; an empty sheet is
-- marked 0. Refused, with InsertFlag false, a message and nothing stored,
-- outside the exam's window (not yet started, or over), once the student's
-- final submission is recorded, or when the student is not in the exam's
-- class.
DROP TABLE IF EXISTS temp.Inv3;
CREATE TEMP TABLE Inv3 AS
WITH Clock AS (
  SELECT kelvo_shamsi_today(0) AS TmpDate,
         CAST(strftime('%H%M%S', 'now', '+210 minutes') AS INTEGER) AS TmpTime
)
SELECT s.StdUserId, e.ExmId, e.ExamForcebleGrad, e.ExamNegativeFlag,
       CASE
         WHEN s.StdUserId IS NULL THEN 'class'
         WHEN EXISTS (SELECT 1 FROM ExamResults r
                       WHERE r.ExrExmId = e.ExmId AND r.ExrStdUserId = s.StdUserId) THEN 'done'
         WHEN c.TmpDate > e.ExmEndDate
           OR (c.TmpDate = e.ExmEndDate AND c.TmpTime > CAST(e.ExmStopTime AS INTEGER)) THEN 'over'
         WHEN c.TmpDate >= e.ExmStartDate
           AND c.TmpTime >= CAST(e.ExmStartTime AS INTEGER)
           AND c.TmpTime <= CAST(e.ExmStopTime AS INTEGER) THEN 'open'
         ELSE 'early'
       END AS Status
  FROM Exams e CROSS JOIN Clock c
  LEFT JOIN Students s ON s.StdId = :StdExmStdId AND s.StdClassId = e.ExmClassId
 WHERE e.ExmId = :StdExmExmId AND e.ExamShowFlag;

WITH RECURSIVE Pieces (Piece, Rest) AS (
  SELECT '', :QstAnswList || '^'
  UNION ALL
  SELECT substr(Rest, 1, instr(Rest, '^') - 1), substr(Rest, instr(Rest, '^') + 1)
    FROM Pieces WHERE Rest <> ''
), Answers AS (
  SELECT CAST(substr(Piece, 1, instr(Piece, '*') - 1) AS INTEGER) AS Qstid,
         CAST(substr(Piece, instr(Piece, '*') + 1) AS INTEGER) AS Answer
    FROM Pieces WHERE instr(Piece, '*') > 0
)
INSERT INTO ExamAnswers (EqaExamQstId, EqaStdUserId, EqaAnswer)
SELECT eq.ExmQstId, i.StdUserId, a.Answer
  FROM Inv3 i
  JOIN ExamQuestions eq ON eq.ExmQstExmId = i.ExmId
  JOIN Answers a ON a.Qstid = eq.ExmQstQstId
 WHERE i.Status = 'open' AND a.Answer BETWEEN 0 AND 4
ON CONFLICT (EqaExamQstId, EqaStdUserId) DO UPDATE SET EqaAnswer = excluded.EqaAnswer;

-- Sums over no answered question are NULL: an unanswered sheet counts 0.
INSERT INTO ExamResults (ExrExmId, ExrStdUserId, StdMark, StdExmQuestionCount,
                         StdExmCorectCount, StdExmwrongCount)
SELECT i.ExmId, i.StdUserId,
       round(max(0, i.ExamForcebleGrad
                    * (c.Correct - CASE WHEN i.ExamNegativeFlag THEN c.Wrong / 3.0 ELSE 0 END)
                    / max(c.Total, 1)), 2),
       c.Total, c.Correct, c.Wrong
  FROM Inv3 i,
       (SELECT count(*) AS Total,
               COALESCE(sum(a.EqaAnswer = q.QstCorrectAnsw), 0) AS Correct,
               COALESCE(sum(a.EqaAnswer > 0 AND a.EqaAnswer <> q.QstCorrectAnsw), 0) AS Wrong
          FROM Inv3 i2
          JOIN ExamQuestions eq ON eq.ExmQstExmId = i2.ExmId
          JOIN Questions q ON q.Qstid = eq.ExmQstQstId
          LEFT JOIN ExamAnswers a ON a.EqaExamQstId = eq.ExmQstId
                                 AND a.EqaStdUserId = i2.StdUserId) c
 WHERE i.Status = 'open' AND CAST(:SabtNahayiFlag AS INTEGER) = 1;

SELECT COALESCE(i.Status = 'open', 0) AS InsertFlag,
       1 AS ToastFlag,
       CASE COALESCE(i.Status, 'none')
         WHEN 'open' THEN CASE WHEN CAST(:SabtNahayiFlag AS INTEGER) = 1
                               THEN 'آزمون شما با موفقیت ثبت نهایی شد.' ELSE '' END
         WHEN 'done' THEN 'این آزمون قبلا ثبت نهایی شده است.'
         WHEN 'over' THEN 'زمان این آزمون به پایان رسیده است و پاسخی پذیرفته نمی شود.'
         WHEN 'early' THEN 'زمان این آزمون هنوز شروع نشده است.'
         WHEN 'class' THEN 'این آزمون برای کلاس شما نیست.'
         ELSE 'این آزمون یافت نشد.'
       END AS Msg,
       COALESCE(CAST(r.StdMark AS TEXT), '') AS StdMark,
       COALESCE(r.StdExmQuestionCount, 0) AS StdExmQuestionCount,
       COALESCE(r.StdExmCorectCount, 0) AS StdExmCorectCount,
       COALESCE(r.StdExmwrongCount, 0) AS StdExmwrongCount
  FROM (SELECT 1) one
  LEFT JOIN Inv3 i ON 1
  LEFT JOIN ExamResults r ON r.ExrExmId = i.ExmId AND r.ExrStdUserId = i.StdUserId
                         AND i.Status IN ('open', 'done');
