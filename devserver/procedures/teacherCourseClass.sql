-- The courses a teacher gives in one class.
SELECT CrsId, CrsName FROM Courses
 WHERE CrsTeacherId = :TeacherID AND CrsClassId = :ClassID
 ORDER BY CrsId;
