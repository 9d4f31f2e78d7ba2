-- The periods of a class on one weekday, one row per period (an alternating
-- slot by its first row): the teacher's own periods, or (-1) all of them.
SELECT t.TtableZang, MIN(t.TtableId) AS CrsTchId
  FROM Timetable t
  JOIN Courses c ON c.CrsId = t.TtableCrsId
  JOIN Classes k ON k.ClassId = t.TtableClassId
 WHERE k.ClassSchlId = :SchlId AND t.TtableClassId = :ClassId
   AND t.TtableDay = CAST(:Day AS INTEGER)
   AND (CAST(:TeacherUserId AS INTEGER) = -1 OR c.CrsTeacherId = CAST(:TeacherUserId AS INTEGER))
 GROUP BY t.TtableZang
 ORDER BY t.TtableZang;
