-- The device's route between two UTC moments (yymmdd and HHMMSS each).
SELECT LogStatusSpeed, LogStatusLat, LogStatusLong, CAST(LogStatusTime AS INTEGER) AS LogStatusTime
  FROM DeviceLog
 WHERE DeviceId = :DeviceID
   AND LogStatusDate || LogStatusTime BETWEEN :Date1 || :Time1 AND :Date2 || :Time2
 ORDER BY LogStatusDate, LogStatusTime;
