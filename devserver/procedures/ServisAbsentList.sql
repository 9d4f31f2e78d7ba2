-- The riders of the school's vehicles who will not ride on a day (Shamsi yyyymmdd).
SELECT u.UserSname, u.UserLname
  FROM ServiceAbsences a
  JOIN BusServices s ON s.ServiceId = a.ServiceId
  JOIN Users u ON u.UserId = a.StdUserId
 WHERE s.SchlId = :schoolId AND a.AbsentDate = :date
 ORDER BY u.UserLname, u.UserSname;
