-- The driver's own vehicle, the school's position and the driver's home.
SELECT COALESCE(p.Schoollat, 0) AS Schoollat, COALESCE(p.Schoollong, 0) AS Schoollong,
       COALESCE(h.Homlate, 0) AS Homlate, COALESCE(h.Homlong, 0) AS Homlong,
       s.DeviceId, s.ServiceId, s.CarModel, s.CarPlak
  FROM BusServices s
  LEFT JOIN SchoolPositions p ON p.SchlId = s.SchlId
  LEFT JOIN BusHomes h ON h.UserId = s.DriverId
 WHERE s.DriverId = :ID
 ORDER BY s.ServiceId
 LIMIT 1;
