-- An exam's questions for a student (StdId) or the student's parent, with the
-- student's chosen options. Taking (EditOrSeenFlag 1) is open only inside
-- the exam's window of the day, viewing (0) only once the exam is over; any
-- other time the answer is one row with Err and the time left before the
-- start ("x" when the exam is not later today). The correct option is sent
-- only once the exam is over and its results are shown to students.
-- A student who has submitted views the exam at once, and takes it no more.
-- The first opening for taking starts the student's answering time on the
-- server; StdExmElapsed says how many seconds of it have passed.
DROP TABLE IF EXISTS temp.ExamNow;
CREATE TEMP TABLE ExamNow AS
WITH Clock AS (
  SELECT kelvo_shamsi_today(0) AS TmpDate,
         CAST(strftime('%H%M%S', 'now', '+210 minutes') AS INTEGER) AS TmpTime,
         CAST(strftime('%s', 'now', '+210 minutes') AS INTEGER) % 86400 AS TmpSeconds
)
SELECT e.ExmId, e.ExmStartDate, e.ExmStartTime, e.ExamShowResult, c.TmpDate, c.TmpTime,
         c.TmpSeconds, s.StdUserId,
         EXISTS (SELECT 1 FROM ExamResults r
                  WHERE r.ExrExmId = e.ExmId AND r.ExrStdUserId = s.StdUserId) AS HasResult,
         CASE
           WHEN c.TmpDate > e.ExmEndDate
             OR (c.TmpDate = e.ExmEndDate AND c.TmpTime > CAST(e.ExmStopTime AS INTEGER)) THEN 1
           WHEN c.TmpDate >= e.ExmStartDate
             AND c.TmpTime >= CAST(e.ExmStartTime AS INTEGER)
             AND c.TmpTime <= CAST(e.ExmStopTime AS INTEGER) THEN 2
           ELSE 3
         END AS State
    FROM Exams e, Clock c
    JOIN Students s ON s.StdId = :StdId AND s.StdClassId = e.ExmClassId
   WHERE e.ExmId = :ExamId AND e.ExamShowFlag;

INSERT OR IGNORE INTO ExamStarts (ExsExmId, ExsStdUserId, ExsStartedAt)
SELECT ExmId, StdUserId, CAST(strftime('%s', 'now') AS INTEGER) FROM ExamNow
 WHERE CAST(:EditOrSeenFlag AS INTEGER) = 1 AND State = 2 AND NOT HasResult;

WITH Exam AS (SELECT * FROM ExamNow), Allowed AS (
  SELECT * FROM Exam
   WHERE CASE WHEN CAST(:EditOrSeenFlag AS INTEGER) = 1 THEN State = 2 AND NOT HasResult
              ELSE State = 1 OR HasResult END
), Seconds AS (
  SELECT CAST(substr(ExmStartTime, 1, 2) AS INTEGER) * 3600
         + CAST(substr(ExmStartTime, 3, 2) AS INTEGER) * 60 - TmpSeconds AS Left, *
    FROM Exam
)
SELECT 'x' AS Err,
       CASE WHEN State = 3 AND TmpDate = ExmStartDate AND Left > 0
            THEN printf('%02d:%02d', Left / 3600, (Left % 3600) / 60) ELSE 'x' END AS RemainingTime,
       NULL AS ExmQstId, NULL AS ExmQstExmId, NULL AS ExmQstQstId, NULL AS ExmQstForcibleFlag,
       NULL AS Qstid, NULL AS QstCrsId, NULL AS QstTchId, NULL AS QstAnsw1, NULL AS QstAnsw2,
       NULL AS QstAnsw3, NULL AS QstAnsw4, NULL AS QstText, NULL AS QstLevel, NULL AS Qsttime,
       NULL AS QstFileLink, NULL AS QstCorrectAnsw, NULL AS QstAnsw1FileLink,
       NULL AS QstAnsw2FileLink, NULL AS QstAnsw3FileLink, NULL AS QstAnsw4FileLink,
       NULL AS EqaAnswer, NULL AS StdExmElapsed
  FROM Seconds WHERE NOT EXISTS (SELECT 1 FROM Allowed)
UNION ALL
SELECT NULL, NULL, eq.ExmQstId, eq.ExmQstExmId, eq.ExmQstQstId, eq.ExmQstForcibleFlag, q.Qstid,
       q.QstCrsId, q.QstTchId, q.QstAnsw1, q.QstAnsw2, q.QstAnsw3, q.QstAnsw4, q.QstText,
       q.QstLevel, q.Qsttime, q.QstFileLink,
       CASE WHEN (x.State = 1 OR x.HasResult) AND x.ExamShowResult THEN q.QstCorrectAnsw ELSE -1 END,
       q.QstAnsw1FileLink, q.QstAnsw2FileLink, q.QstAnsw3FileLink, q.QstAnsw4FileLink,
       COALESCE(a.EqaAnswer, 0),
       COALESCE(CAST(strftime('%s', 'now') AS INTEGER) - st.ExsStartedAt, 0)
  FROM Allowed x
  JOIN ExamQuestions eq ON eq.ExmQstExmId = x.ExmId
  JOIN Questions q ON q.Qstid = eq.ExmQstQstId
  LEFT JOIN ExamAnswers a ON a.EqaExamQstId = eq.ExmQstId AND a.EqaStdUserId = x.StdUserId
  LEFT JOIN ExamStarts st ON st.ExsExmId = x.ExmId AND st.ExsStdUserId = x.StdUserId
 ORDER BY 3;
