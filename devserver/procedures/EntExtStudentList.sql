-- The students of a class with the day they were recorded present on (empty
-- when not recorded) and what the school gate read of them that day: the
-- first entry and the last exit, hhmmss, 0 for none.
SELECT s.StdId, u.UserId, u.UserSname, u.UserLname, u.UserPic,
       CASE WHEN r.StdId IS NULL THEN '' ELSE CAST(r.EnxDate AS TEXT) END AS EnxDate,
       COALESCE((SELECT MIN(g.EnxTime) FROM GateEvents g WHERE g.EnxStdUserId = u.UserId
                    AND g.EnxDate = CAST(:Date AS INTEGER) AND g.EnxIsExit = 0), 0) AS fTime,
       COALESCE((SELECT MAX(g.EnxTime) FROM GateEvents g WHERE g.EnxStdUserId = u.UserId
                    AND g.EnxDate = CAST(:Date AS INTEGER) AND g.EnxIsExit = 1), 0) AS lTime
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
  JOIN Classes k ON k.ClassId = s.StdClassId
  LEFT JOIN EntryRecords r ON r.StdId = s.StdId AND r.EnxDate = CAST(:Date AS INTEGER)
 WHERE k.ClassSchlId = :SchlId AND s.StdClassId = :ClassId
 ORDER BY u.UserLname, u.UserSname, s.StdId;
