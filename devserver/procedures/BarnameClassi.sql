-- The week of a user: a teacher's own slots (Rool 1), a student's class
-- (Rool 3), a parent's chosen child's class (Rool 2).
SELECT t.TtableDay, t.TtableZang, t.TtableOddEnent, t.TtableTimeStart, t.TtableTimeEnd,
       c.CrsName, u.UserLname, t.RoomName
  FROM Timetable t
  JOIN Courses c ON c.CrsId = t.TtableCrsId
  JOIN Users u ON u.UserId = c.CrsTeacherId
 WHERE EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
   AND ((CAST(:Rool AS INTEGER) = 1 AND c.CrsTeacherId = :ID)
        OR (CAST(:Rool AS INTEGER) = 3 AND t.TtableClassId =
              (SELECT StdClassId FROM Students WHERE StdUserId = :ID))
        OR (CAST(:Rool AS INTEGER) = 2 AND t.TtableClassId =
              (SELECT StdClassId FROM Students WHERE StdUserId = :studentUserId AND StdParentId = :ID)))
 ORDER BY t.TtableDay, t.TtableZang, t.TtableOddEnent;
