-- The vehicle that carries a parent's child, with the parent's home and the
-- school's position; no row when the child rides no vehicle. Another
-- parent's child gets nothing.
SELECT s.ServiceId, s.DeviceId,
       COALESCE(d.UserSname, s.DriverSname) AS UserSname,
       COALESCE(d.UserLname, s.DriverLname) AS UserLname,
       s.CarModel, s.CarPlak,
       COALESCE(h.Homlate, 0) AS Homlate, COALESCE(h.Homlong, 0) AS Homlong,
       COALESCE(p.Schoollat, 0) AS Schoollat, COALESCE(p.Schoollong, 0) AS Schoollong,
       s.ServiceEnteranceTime, s.ServiceReturnTime,
       s.ServiceBackEnteranceTime, s.ServiceBackReturnTime
  FROM Students st
  JOIN BusRiders r ON r.StdUserId = st.StdUserId
  JOIN BusServices s ON s.ServiceId = r.ServiceId
  LEFT JOIN Users d ON d.UserId = s.DriverId
  LEFT JOIN BusHomes h ON h.UserId = st.StdParentId
  LEFT JOIN SchoolPositions p ON p.SchlId = s.SchlId
 WHERE st.StdUserId = :StudenUserId AND st.StdParentId = :ID
 ORDER BY s.ServiceId;
