-- The published exams of a student's class (StdId): ListFlag 1 the running
-- and upcoming ones, 2 the past ones; ExpirationDateFlag 1 past, 2 running
-- now, 3 upcoming. The student's mark and counts once submitted; a
-- submitted exam counts as past for its student.
WITH Clock AS (
  SELECT kelvo_shamsi_today(0) AS TmpDate,
         CAST(strftime('%H%M%S', 'now', '+210 minutes') AS INTEGER) AS TmpTime
), Listed AS (
  SELECT e.*, c.TmpDate, c.TmpTime, s.StdUserId, cr.CrsName,
         CASE
           WHEN c.TmpDate > e.ExmEndDate
             OR (c.TmpDate = e.ExmEndDate AND c.TmpTime > CAST(e.ExmStopTime AS INTEGER)) THEN 1
           WHEN c.TmpDate >= e.ExmStartDate
             AND c.TmpTime >= CAST(e.ExmStartTime AS INTEGER)
             AND c.TmpTime <= CAST(e.ExmStopTime AS INTEGER) THEN 2
           ELSE 3
         END AS ExpirationDateFlag
    FROM Exams e, Clock c
    JOIN Students s ON s.StdId = :StdId AND s.StdClassId = e.ExmClassId
    JOIN Courses cr ON cr.CrsId = e.ExmCrsId
   WHERE e.ExamShowFlag
)
SELECT l.ExmId, l.ExmTitle, l.ExmStartDate, l.ExmEndDate, l.ExmStartTime, l.ExmStopTime,
       l.ExmTime, l.ExamType, l.ExamNegativeFlag, l.ExamRandom, l.ExamTrnsftoGrad,
       l.ExamShowResult, l.ExamShowFlag, l.ExamForcebleGrad, l.ExamOptionalGrad, l.ExamPDFfile,
       l.TmpDate, l.TmpTime, l.CrsName, :StdId AS StdId, COALESCE(CAST(r.StdMark AS TEXT), '') AS StdMark,
       COALESCE(r.StdExmQuestionCount, 0) AS StdExmQuestionCount,
       COALESCE(r.StdExmCorectCount, 0) AS StdExmCorectCount,
       COALESCE(r.StdExmwrongCount, 0) AS StdExmwrongCount,
       CASE WHEN r.ExrId IS NULL THEN l.ExpirationDateFlag ELSE 1 END AS ExpirationDateFlag
  FROM Listed l
  LEFT JOIN ExamResults r ON r.ExrExmId = l.ExmId AND r.ExrStdUserId = l.StdUserId
 WHERE (CAST(:ListFlag AS INTEGER) = 2) = (l.ExpirationDateFlag = 1 OR r.ExrId IS NOT NULL)
 ORDER BY l.ExmStartDate, l.ExmStartTime;
