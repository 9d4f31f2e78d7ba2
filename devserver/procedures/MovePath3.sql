-- A parent's view of the route: the morning and afternoon trips (UTC HHMMSS
-- bounds St1-St2 and Rt1-Rt2) between two UTC dates; each row carries the
-- bounds, so that the client can tell the trips apart.
SELECT LogStatusSpeed, LogStatusLat, LogStatusLong, CAST(LogStatusTime AS INTEGER) AS LogStatusTime,
       CAST(:St1 AS INTEGER) AS St1, CAST(:St2 AS INTEGER) AS St2,
       CAST(:Rt1 AS INTEGER) AS Rt1, CAST(:Rt2 AS INTEGER) AS Rt2
  FROM DeviceLog
 WHERE DeviceId = :DeviceID
   AND LogStatusDate || LogStatusTime BETWEEN :Date1 || :St1 AND :Date2 || :Rt2
 ORDER BY LogStatusDate, LogStatusTime;
