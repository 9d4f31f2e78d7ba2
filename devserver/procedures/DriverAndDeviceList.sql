-- Every vehicle of the school with its driver.
SELECT s.ServiceId, s.DeviceId,
       COALESCE(d.UserSname, s.DriverSname) AS UserSname,
       COALESCE(d.UserLname, s.DriverLname) AS UserLname,
       s.CarModel, s.CarPlak,
       s.ServiceEnteranceTime, s.ServiceReturnTime,
       s.ServiceBackEnteranceTime, s.ServiceBackReturnTime
  FROM BusServices s
  LEFT JOIN Users d ON d.UserId = s.DriverId
 WHERE s.SchlId = :SchlId
 ORDER BY s.ServiceId;
