-- The last position the device sent (UTC date yymmdd and time HHMMSS).
SELECT CurrentStatusSpeed, CurrentStatusDate, CurrentStatusTime, CurrentStatusLat,
       CurrentStatusLong, CurrentStatusCOG
  FROM DeviceStatus
 WHERE DeviceId = :DeviceID;
