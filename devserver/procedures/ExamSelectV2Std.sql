-- An exam's questions for a student (StdId) or the student's parent, with the
-- student's chosen options. Taking (EditOrSeenFlag 1) is open only inside
-- the exam's window of the day, viewing (0) only once the exam is over; any
-- other time the answer is one row with Err and the time left before the
-- start ("x" when the exam is not later today). The correct option is sent
-- only once the exam is over and its results are shown to students.
WITH Clock AS (
  SELECT kelvo_shamsi_today(0) AS TmpDate,
         CAST(strftime('%H%M%S', 'now', '+210 minutes') AS INTEGER) AS TmpTime,
         CAST(strftime('%s', 'now', '+210 minutes') AS INTEGER) % 86400 AS TmpSeconds
), Exam AS (
  SELECT e.ExmId, e.ExmStartDate, e.ExmStartTime, e.ExamShowResult, c.TmpDate, c.TmpTime,
         c.TmpSeconds, s.StdUserId,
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
   WHERE e.ExmId = :ExamId AND e.ExamShowFlag
), Allowed AS (
  SELECT * FROM Exam
   WHERE State = CASE WHEN CAST(:EditOrSeenFlag AS INTEGER) = 1 THEN 2 ELSE 1 END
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
       NULL AS EqaAnswer
  FROM Seconds WHERE NOT EXISTS (SELECT 1 FROM Allowed)
UNION ALL
SELECT NULL, NULL, eq.ExmQstId, eq.ExmQstExmId, eq.ExmQstQstId, eq.ExmQstForcibleFlag, q.Qstid,
       q.QstCrsId, q.QstTchId, q.QstAnsw1, q.QstAnsw2, q.QstAnsw3, q.QstAnsw4, q.QstText,
       q.QstLevel, q.Qsttime, q.QstFileLink,
       CASE WHEN x.State = 1 AND x.ExamShowResult THEN q.QstCorrectAnsw ELSE -1 END,
       q.QstAnsw1FileLink, q.QstAnsw2FileLink, q.QstAnsw3FileLink, q.QstAnsw4FileLink,
       COALESCE(a.EqaAnswer, 0)
  FROM Allowed x
  JOIN ExamQuestions eq ON eq.ExmQstExmId = x.ExmId
  JOIN Questions q ON q.Qstid = eq.ExmQstQstId
  LEFT JOIN ExamAnswers a ON a.EqaExamQstId = eq.ExmQstId AND a.EqaStdUserId = x.StdUserId
 ORDER BY 3;
