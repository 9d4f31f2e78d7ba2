-- A new exam for a course the teacher gives in the class. Answers the new
-- ExmId, "Err" when the course is not the teacher's in that class, "Er" when
-- the same exam (title, course, first day and start time) exists already.
CREATE TEMP TABLE IF NOT EXISTS ExamNew (ExmId TEXT);
DELETE FROM ExamNew;
INSERT INTO ExamNew
SELECT CASE
         WHEN NOT EXISTS (SELECT 1 FROM Courses WHERE CrsId = :CrsId AND CrsClassId = :ClassId
                                                  AND CrsTeacherId = :TeachUserId) THEN 'Err'
         WHEN EXISTS (SELECT 1 FROM Exams WHERE ExmClassId = :ClassId AND ExmCrsId = :CrsId
                        AND ExmTitle = :Title AND ExmStartDate = CAST(:StartDate AS INTEGER)
                        AND ExmStartTime = :StartTime) THEN 'Er'
       END;
SELECT kelvo_fail('not a date')
 WHERE (SELECT ExmId FROM ExamNew) IS NULL
   AND (CAST(:StartDate AS INTEGER) < 13000101
        OR CAST(:EndDate AS INTEGER) < CAST(:StartDate AS INTEGER));
INSERT INTO Exams (ExmTeachId, ExmClassId, ExmCrsId, ExmTitle, ExmStartDate, ExmEndDate,
                   ExmStartTime, ExmStopTime, ExmTime, ExamType, ExamNegativeFlag, ExamRandom,
                   ExamTrnsftoGrad, ExamShowResult, ExamShowFlag, ExamForcebleGrad,
                   ExamOptionalGrad, ExamPDFfile)
SELECT :TeachUserId, :ClassId, :CrsId, :Title, CAST(:StartDate AS INTEGER),
       CAST(:EndDate AS INTEGER), :StartTime,
       -- The day's window ends the answering time after the start, by midnight at the latest.
       CASE WHEN CAST(substr(:StartTime, 1, 2) AS INTEGER) * 60
                 + CAST(substr(:StartTime, 3, 2) AS INTEGER) + CAST(:Time AS INTEGER) >= 1440
            THEN '235959'
            ELSE replace(time(substr(:StartTime, 1, 2) || ':' || substr(:StartTime, 3, 2) || ':' ||
                              substr(:StartTime, 5, 2), '+' || CAST(:Time AS INTEGER) || ' minutes'),
                         ':', '') END,
       CAST(:Time AS INTEGER), CAST(:type AS INTEGER), CAST(:NegativeGrade AS INTEGER) <> 0,
       CAST(:ExamRandom AS INTEGER) <> 0, CAST(:ExamTrnsftoGrad AS INTEGER) <> 0,
       CAST(:ExamShowResult AS INTEGER) <> 0, 0, CAST(:ExamForcebleGrad AS REAL),
       CAST(:ExamOptionalGrad AS REAL), :FileName
 WHERE (SELECT ExmId FROM ExamNew) IS NULL;
UPDATE ExamNew SET ExmId = CAST(last_insert_rowid() AS TEXT) WHERE ExmId IS NULL;
SELECT ExmId FROM ExamNew;
