-- A grade's new value, within the range of its type.
SELECT kelvo_fail('no such grade') WHERE NOT EXISTS (SELECT 1 FROM Grades WHERE GrdId = :GradId);
SELECT kelvo_fail('not a grade of this type')
 WHERE NOT :GradeValue GLOB '*[0-9]*' OR :GradeValue GLOB '*[^0-9.]*'
    OR NOT EXISTS (SELECT 1 FROM Grades g JOIN GradeTypes t ON t.GradTypeId = g.GrdType
                    WHERE g.GrdId = :GradId
                      AND CAST(:GradeValue AS REAL) BETWEEN t.GradTypeMinValue
                                                         AND t.GradTypeMaxValue);
UPDATE Grades SET GrdValue = CAST(:GradeValue AS REAL) WHERE GrdId = :GradId;
