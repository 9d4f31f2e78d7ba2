-- The homes of the driver's riders: the parent's registered home, else the
-- rider's own; riders without either are left out.
SELECT u.UserSname, u.UserLname,
       COALESCE(ph.Homlate, sh.Homlate) AS Homlate, COALESCE(ph.Homlong, sh.Homlong) AS Homlong
  FROM BusServices s
  JOIN BusRiders r ON r.ServiceId = s.ServiceId
  JOIN Users u ON u.UserId = r.StdUserId
  LEFT JOIN Students st ON st.StdUserId = r.StdUserId
  LEFT JOIN BusHomes ph ON ph.UserId = st.StdParentId
  LEFT JOIN BusHomes sh ON sh.UserId = r.StdUserId
 WHERE s.DriverId = :ID AND COALESCE(ph.Homlate, sh.Homlate) IS NOT NULL
 ORDER BY u.UserLname, u.UserSname;
