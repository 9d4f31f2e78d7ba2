-- A season of attendance for the parent's two children, so that their month
-- calendars have absences and lates to show in Mehr, Aban and Azar: days
-- missed whole, single periods, two periods of one day, and a late arrival on
-- a day with an absence too. Days are relative to the day the database is
-- built; none is today's, which the tests mark themselves.

-- A late arrival to a period; the absence lists send it as a row with AbsLate 1.
CREATE TABLE Lates (
  LateId INTEGER PRIMARY KEY,
  LateStdId INTEGER NOT NULL REFERENCES Students (StdId),
  LateDATE INTEGER NOT NULL,
  LateZang INTEGER NOT NULL,
  UNIQUE (LateStdId, LateDATE, LateZang)
);

-- A period's absence of a child of class 101 or 102, through the class's
-- first slot of that period.
CREATE TEMP VIEW DemoSlots AS
SELECT TtableClassId AS ClassId, TtableZang AS Zang, MIN(TtableId) AS Slot
  FROM Timetable GROUP BY TtableClassId, TtableZang;

INSERT OR IGNORE INTO Absences (AbsStdId, AbsDATE, AbsSlot, AbsZang)
SELECT d.StdId, kelvo_shamsi_today(d.DaysAgo), COALESCE(s.Slot, -1), COALESCE(s.Zang, 0)
  FROM (SELECT 5001 AS StdId, 101 AS ClassId, -22 AS DaysAgo, 1 AS Zang
        UNION ALL SELECT 5001, 101, -22, 3
        UNION ALL SELECT 5001, 101, -29, 0
        UNION ALL SELECT 5001, 101, -36, 2
        UNION ALL SELECT 5001, 101, -50, 0
        UNION ALL SELECT 5001, 101, -57, 1
        UNION ALL SELECT 5001, 101, -57, 2
        UNION ALL SELECT 5001, 101, -71, 4
        UNION ALL SELECT 5002, 102, -19, 0
        UNION ALL SELECT 5002, 102, -47, 1
        UNION ALL SELECT 5002, 102, -68, 2) d
  LEFT JOIN DemoSlots s ON s.ClassId = d.ClassId AND s.Zang = d.Zang;

INSERT INTO Lates (LateStdId, LateDATE, LateZang) VALUES
  (5001, kelvo_shamsi_today(-3), 1),
  (5001, kelvo_shamsi_today(-10), 1),
  (5001, kelvo_shamsi_today(-36), 1),
  (5001, kelvo_shamsi_today(-43), 1),
  (5001, kelvo_shamsi_today(-64), 1),
  (5001, kelvo_shamsi_today(-78), 2),
  (5002, kelvo_shamsi_today(-12), 1),
  (5002, kelvo_shamsi_today(-33), 1),
  (5002, kelvo_shamsi_today(-54), 2);

DROP VIEW DemoSlots;
