-- A grade for one student of a course the teacher gives in that class, within
-- the range of its type.
SELECT kelvo_fail('not a course of this teacher in this class')
 WHERE NOT EXISTS (SELECT 1 FROM Courses WHERE CrsId = :Course AND CrsClassId = :Class
                      AND CrsTeacherId = :TeacherID);
SELECT kelvo_fail('not a student of this class')
 WHERE NOT EXISTS (SELECT 1 FROM Students WHERE StdUserId = :StdId AND StdClassId = :Class);
SELECT kelvo_fail('not a grade of this type')
 WHERE NOT EXISTS (SELECT 1 FROM GradeTypes WHERE GradTypeId = :Type
                      AND CAST(:Value AS REAL) BETWEEN GradTypeMinValue AND GradTypeMaxValue
                      AND :Value GLOB '*[0-9]*'
                      AND NOT :Value GLOB '*[^0-9.]*');
SELECT kelvo_fail('not a date') WHERE CAST(:Date AS INTEGER) < 13000101;
INSERT INTO Grades (GrdStdUserId, GrdTeacherId, GrdCrsId, GrdClassId, GrdType, GrdValue,
                    GrdRegDate)
VALUES (:StdId, :TeacherID, :Course, :Class, :Type, CAST(:Value AS REAL), CAST(:Date AS INTEGER));
