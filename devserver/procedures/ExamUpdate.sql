-- Changes an exam's form: dates, times, kind, options, marks and file.
SELECT kelvo_fail('no such exam') WHERE NOT EXISTS (SELECT 1 FROM Exams WHERE ExmId = :ExmId);
SELECT kelvo_fail('not a date')
 WHERE CAST(:StartDate AS INTEGER) < 13000101
    OR CAST(:EndDate AS INTEGER) < CAST(:StartDate AS INTEGER);
UPDATE Exams
   SET ExmStartDate = CAST(:StartDate AS INTEGER), ExmEndDate = CAST(:EndDate AS INTEGER),
       ExmStartTime = :StartTime,
       ExmStopTime = CASE WHEN CAST(substr(:StartTime, 1, 2) AS INTEGER) * 60
                               + CAST(substr(:StartTime, 3, 2) AS INTEGER)
                               + CAST(:Time AS INTEGER) >= 1440
                          THEN '235959'
                          ELSE replace(time(substr(:StartTime, 1, 2) || ':' ||
                                            substr(:StartTime, 3, 2) || ':' ||
                                            substr(:StartTime, 5, 2),
                                            '+' || CAST(:Time AS INTEGER) || ' minutes'),
                                       ':', '') END,
       ExmTime = CAST(:Time AS INTEGER), ExmTitle = :Title, ExamType = CAST(:type AS INTEGER),
       ExamNegativeFlag = CAST(:NegativeGrade AS INTEGER) <> 0,
       ExamRandom = CAST(:ExamRandom AS INTEGER) <> 0,
       ExamTrnsftoGrad = CAST(:ExamTrnsftoGrad AS INTEGER) <> 0,
       ExamShowResult = CAST(:ExamShowResult AS INTEGER) <> 0,
       ExamForcebleGrad = CAST(:ExamForcebleGrad AS REAL),
       ExamOptionalGrad = CAST(:ExamOptionalGrad AS REAL), ExamPDFfile = :FileName
 WHERE ExmId = :ExmId;
