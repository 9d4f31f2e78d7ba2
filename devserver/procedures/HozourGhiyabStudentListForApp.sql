-- A class's students on one day: one row per absence, or one row with an
-- empty AbsCrstechID for a student without any.
SELECT s.StdId, u.UserSname, u.UserLname, u.UserPic,
       COALESCE(CAST(a.AbsSlot AS TEXT), '') AS AbsCrstechID,
       COALESCE(a.AbsZang, 0) AS TtableZang
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
  JOIN Classes k ON k.ClassId = s.StdClassId
  LEFT JOIN Absences a ON a.AbsStdId = s.StdId AND a.AbsDATE = CAST(:Date AS INTEGER)
 WHERE k.ClassSchlId = :SchlId AND s.StdClassId = :ClassId
 ORDER BY u.UserLname, u.UserSname, s.StdId, a.AbsZang;
