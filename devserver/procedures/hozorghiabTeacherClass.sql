-- A teacher's classes: every class where the teacher gives a course.
SELECT DISTINCT c.ClassId, c.ClassName, c.Classlev
  FROM Courses k
  JOIN Classes c ON c.ClassId = k.CrsClassId
 WHERE k.CrsTeacherId = :TeacherID
 ORDER BY c.ClassId;
