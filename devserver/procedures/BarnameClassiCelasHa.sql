-- A class's week, slot by slot.
SELECT t.TtableDay, t.TtableZang, t.TtableOddEnent, t.TtableTimeStart, t.TtableTimeEnd,
       c.CrsName, u.UserLname, t.RoomName
  FROM Timetable t
  JOIN Courses c ON c.CrsId = t.TtableCrsId
  JOIN Users u ON u.UserId = c.CrsTeacherId
 WHERE t.TtableClassId = :ClassId
 ORDER BY t.TtableDay, t.TtableZang, t.TtableOddEnent;
