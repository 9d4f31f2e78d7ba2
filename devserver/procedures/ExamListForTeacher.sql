-- The exams of one course of a class: a teacher's own (TeachUserId), or every
-- teacher's for the staff ("-1"). A teacher who does not give the course in
-- the class gets one row with Er 1; every other row carries Er 0.
WITH Refused AS (
  SELECT CASE WHEN CAST(:TeachUserId AS INTEGER) <> -1 AND NOT EXISTS (
                SELECT 1 FROM Courses WHERE CrsId = :CrsId AND CrsClassId = :ClassId
                                        AND CrsTeacherId = :TeachUserId)
              THEN 1 ELSE 0 END AS Er
), Listed AS (
  SELECT e.ExmId, e.ExmTitle, e.ExmStartDate, e.ExmEndDate, e.ExmStartTime, e.ExmStopTime,
         e.ExmTime, e.ExamType, e.ExamNegativeFlag, e.ExamRandom, e.ExamTrnsftoGrad,
         e.ExamShowResult, e.ExamShowFlag, e.ExamForcebleGrad, e.ExamOptionalGrad,
         e.ExamPDFfile
    FROM Exams e
   WHERE e.ExmClassId = :ClassId AND e.ExmCrsId = :CrsId
     AND (CAST(:TeachUserId AS INTEGER) = -1 OR e.ExmTeachId = :TeachUserId)
)
SELECT r.Er, l.*, kelvo_shamsi_today(0) AS TmpDate,
       CAST(strftime('%H%M%S', 'now', '+210 minutes') AS INTEGER) AS TmpTime
  FROM Refused r LEFT JOIN Listed l ON r.Er = 0
 WHERE r.Er = 1 OR l.ExmId IS NOT NULL
 ORDER BY l.ExmStartDate DESC, l.ExmId DESC;
