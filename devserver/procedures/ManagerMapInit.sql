-- The manager's school position and own registered home (0 when not registered).
SELECT COALESCE(p.Schoollat, 0) AS Schoollat, COALESCE(p.Schoollong, 0) AS Schoollong,
       COALESCE(h.Homlate, 0) AS Homlate, COALESCE(h.Homlong, 0) AS Homlong
  FROM Users u
  LEFT JOIN SchoolPositions p ON p.SchlId = u.UserSchlId
  LEFT JOIN BusHomes h ON h.UserId = u.UserId
 WHERE u.UserId = :ID;
