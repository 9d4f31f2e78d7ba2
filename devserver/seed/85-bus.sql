-- The school bus: vehicles with their tracking devices, who rides which,
-- registered home and school positions, the last position each device sent
-- and the route log behind the route history. Positions are degrees; dates and
-- times of the device are UTC, the date as yymmdd and the time as HHMMSS.

-- Service hours are local hhmmss; 0 leaves the client's default. The demo
-- buses run all day, so that the map shows them whenever the demo runs.
CREATE TABLE BusServices (
  ServiceId INTEGER PRIMARY KEY,
  SchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  DriverId INTEGER REFERENCES Users (UserId),
  -- The driver's name for a vehicle whose driver has no account.
  DriverSname TEXT NOT NULL DEFAULT '',
  DriverLname TEXT NOT NULL DEFAULT '',
  DeviceId TEXT NOT NULL UNIQUE,
  CarModel TEXT NOT NULL,
  CarPlak TEXT NOT NULL,
  ServiceEnteranceTime INTEGER NOT NULL DEFAULT 0,
  ServiceReturnTime INTEGER NOT NULL DEFAULT 0,
  ServiceBackEnteranceTime INTEGER NOT NULL DEFAULT 0,
  ServiceBackReturnTime INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE BusRiders (
  StdUserId INTEGER PRIMARY KEY REFERENCES Users (UserId),
  ServiceId INTEGER NOT NULL REFERENCES BusServices (ServiceId)
);

-- A registered home: a parent's, or a rider's own when no parent has an account.
CREATE TABLE BusHomes (
  UserId INTEGER PRIMARY KEY REFERENCES Users (UserId),
  Homlate REAL NOT NULL,
  Homlong REAL NOT NULL
);

CREATE TABLE SchoolPositions (
  SchlId INTEGER PRIMARY KEY REFERENCES Schools (SchlId),
  Schoollat REAL NOT NULL,
  Schoollong REAL NOT NULL
);

CREATE TABLE DeviceStatus (
  DeviceId TEXT PRIMARY KEY REFERENCES BusServices (DeviceId),
  CurrentStatusSpeed REAL NOT NULL,
  CurrentStatusDate TEXT NOT NULL,
  CurrentStatusTime TEXT NOT NULL,
  CurrentStatusLat REAL NOT NULL,
  CurrentStatusLong REAL NOT NULL,
  CurrentStatusCOG REAL NOT NULL
);

CREATE TABLE DeviceLog (
  LogId INTEGER PRIMARY KEY,
  DeviceId TEXT NOT NULL REFERENCES BusServices (DeviceId),
  LogStatusDate TEXT NOT NULL,
  LogStatusTime TEXT NOT NULL,
  LogStatusLat REAL NOT NULL,
  LogStatusLong REAL NOT NULL,
  LogStatusSpeed REAL NOT NULL
);
CREATE INDEX DeviceLogByTime ON DeviceLog (DeviceId, LogStatusDate, LogStatusTime);

-- A day a parent said the child will not ride (Shamsi yyyymmdd).
CREATE TABLE ServiceAbsences (
  StdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  ServiceId INTEGER NOT NULL REFERENCES BusServices (ServiceId),
  AbsentDate TEXT NOT NULL,
  ReporterId INTEGER NOT NULL REFERENCES Users (UserId),
  PRIMARY KEY (StdUserId, AbsentDate)
);

-- The route each simulated vehicle drives, as waypoints; the simulator
-- (devserver/bus_simulator.py) walks it there and back and keeps its place here.
CREATE TABLE BusRoutes (
  DeviceId TEXT NOT NULL REFERENCES BusServices (DeviceId),
  Seq INTEGER NOT NULL,
  Lat REAL NOT NULL,
  Long REAL NOT NULL,
  PRIMARY KEY (DeviceId, Seq)
);
CREATE TABLE BusSimulation (
  DeviceId TEXT PRIMARY KEY REFERENCES BusServices (DeviceId),
  Step INTEGER NOT NULL DEFAULT 0
);

-- The buses run all day long (0 would read as "not given"), so the map can
-- be walked at any hour; a gap of minutes around midnight once failed a
-- walk that ran at midnight in Tehran.
INSERT INTO BusServices (ServiceId, SchlId, DriverId, DriverSname, DriverLname, DeviceId, CarModel,
                         CarPlak, ServiceEnteranceTime, ServiceReturnTime,
                         ServiceBackEnteranceTime, ServiceBackReturnTime) VALUES
  (7001, 1, 1007, '', '', 'DEV-7001', 'ون هیوندای سفید', '۱۲ ب ۳۴۵ ایران ۱۱',
   1, 120000, 120000, 235959),
  (7002, 1, NULL, 'محمد', 'صادقی', 'DEV-7002', 'مینی‌بوس بنز زرد', '۴۸ ج ۶۱۲ ایران ۲۲',
   1, 120000, 120000, 235959);

-- Sara and her classmate Mahdi ride with Reza; her brother Amir with Mohammad.
INSERT INTO BusRiders (StdUserId, ServiceId) VALUES (1003, 7001), (1011, 7001), (1004, 7002);

INSERT INTO BusHomes (UserId, Homlate, Homlong) VALUES
  (1002, 35.7480, 51.4200),
  (1011, 35.7400, 51.4100);

INSERT INTO SchoolPositions (SchlId, Schoollat, Schoollong) VALUES (1, 35.7300, 51.4000);

INSERT INTO BusRoutes (DeviceId, Seq, Lat, Long) VALUES
  ('DEV-7001', 0, 35.7700, 51.4450),
  ('DEV-7001', 1, 35.7600, 51.4350),
  ('DEV-7001', 2, 35.7485, 51.4205),
  ('DEV-7001', 3, 35.7400, 51.4100),
  ('DEV-7001', 4, 35.7300, 51.4000),
  ('DEV-7002', 0, 35.7150, 51.3700),
  ('DEV-7002', 1, 35.7200, 51.3850),
  ('DEV-7002', 2, 35.7250, 51.3950),
  ('DEV-7002', 3, 35.7300, 51.4000);
INSERT INTO BusSimulation (DeviceId, Step) VALUES ('DEV-7001', 0), ('DEV-7002', 0);

-- Where each vehicle stood when the database was built: its route's start.
INSERT INTO DeviceStatus (DeviceId, CurrentStatusSpeed, CurrentStatusDate, CurrentStatusTime,
                          CurrentStatusLat, CurrentStatusLong, CurrentStatusCOG)
  SELECT DeviceId, 0, substr(strftime('%Y%m%d', 'now'), 3), strftime('%H%M%S', 'now'), Lat, Long, 0
    FROM BusRoutes WHERE Seq = 0;

-- The last seven days' trips: to school at 07:00 and back at 14:00 Tehran
-- time (03:30 and 10:30 UTC), ten points a leg, twenty seconds apart.
WITH RECURSIVE
  days(d) AS (SELECT 0 UNION ALL SELECT d + 1 FROM days WHERE d < 6),
  steps(f) AS (SELECT 0 UNION ALL SELECT f + 1 FROM steps WHERE f < 9),
  legs AS (
    SELECT a.DeviceId, a.Seq, a.Lat AS lat1, a.Long AS lon1, b.Lat AS lat2, b.Long AS lon2
      FROM BusRoutes a JOIN BusRoutes b ON b.DeviceId = a.DeviceId AND b.Seq = a.Seq + 1),
  trips(startSeconds) AS (VALUES (3 * 3600 + 30 * 60), (10 * 3600 + 30 * 60)),
  points AS (
    SELECT DeviceId, d, startSeconds + (Seq * 10 + f) * 20 AS s,
           lat1 + (lat2 - lat1) * f / 10.0 AS lat, lon1 + (lon2 - lon1) * f / 10.0 AS lon,
           30 + ((Seq * 10 + f) * 7) % 25 AS speed
      FROM legs, steps, days, trips)
INSERT INTO DeviceLog (DeviceId, LogStatusDate, LogStatusTime, LogStatusLat, LogStatusLong,
                       LogStatusSpeed)
  SELECT DeviceId, substr(strftime('%Y%m%d', 'now', '-' || d || ' days'), 3),
         printf('%02d%02d%02d', s / 3600, (s / 60) % 60, s % 60), lat, lon, speed
    FROM points ORDER BY d DESC, s;

-- Mahdi and Amir do not ride today.
INSERT INTO ServiceAbsences (StdUserId, ServiceId, AbsentDate, ReporterId) VALUES
  (1011, 7001, kelvo_shamsi_today(0), 1005),
  (1004, 7002, kelvo_shamsi_today(0), 1002);
