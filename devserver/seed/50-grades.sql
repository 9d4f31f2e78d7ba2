-- Grades, attendance, gate entries and the class timetable of the demo school.
-- Dates are Shamsi yyyymmdd relative to the day the demo database is built,
-- so the current month always has grades and absences to show.

CREATE TABLE GradeTypes (
  GradTypeId INTEGER PRIMARY KEY,
  GradTypeName TEXT NOT NULL,
  GradTypeMinValue REAL NOT NULL,
  GradTypeMaxValue REAL NOT NULL
);

CREATE TABLE Grades (
  GrdId INTEGER PRIMARY KEY,
  GrdStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  GrdTeacherId INTEGER NOT NULL REFERENCES Users (UserId),
  GrdCrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  GrdClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  GrdType INTEGER NOT NULL REFERENCES GradeTypes (GradTypeId),
  GrdValue REAL NOT NULL,
  GrdRegDate INTEGER NOT NULL
);

-- One slot of a class's week; alternating slots hold two rows, odd (1) and
-- even (2) week.
CREATE TABLE Timetable (
  TtableId INTEGER PRIMARY KEY,
  TtableClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  TtableDay INTEGER NOT NULL CHECK (TtableDay BETWEEN 1 AND 7),
  TtableZang INTEGER NOT NULL CHECK (TtableZang BETWEEN 1 AND 10),
  TtableOddEnent INTEGER NOT NULL DEFAULT 0,
  TtableTimeStart INTEGER NOT NULL,
  TtableTimeEnd INTEGER NOT NULL,
  TtableCrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  RoomName TEXT NOT NULL
);

-- A student's absence: one period (the timetable slot) or, with slot -1, the
-- whole day.
CREATE TABLE Absences (
  AbsId INTEGER PRIMARY KEY,
  AbsStdId INTEGER NOT NULL REFERENCES Students (StdId),
  AbsDATE INTEGER NOT NULL,
  AbsSlot INTEGER NOT NULL,
  AbsZang INTEGER NOT NULL DEFAULT 0,
  UNIQUE (AbsStdId, AbsDATE, AbsSlot)
);

-- The tag each student carries through the school gate, and what the gate read.
CREATE TABLE GateTags (
  EnxStdUserId INTEGER PRIMARY KEY REFERENCES Users (UserId),
  EnxTagId INTEGER NOT NULL
);
CREATE TABLE GateEvents (
  EnxId INTEGER PRIMARY KEY,
  EnxStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  EnxDate INTEGER NOT NULL,
  EnxTime INTEGER NOT NULL,
  EnxIsExit INTEGER NOT NULL
);

-- Students recorded present by staff on a day.
CREATE TABLE EntryRecords (
  StdId INTEGER NOT NULL REFERENCES Students (StdId),
  EnxDate INTEGER NOT NULL,
  PRIMARY KEY (StdId, EnxDate)
);

-- A primary class's student, graded with the four descriptive levels.
INSERT INTO Logins (UserName, PassHash) VALUES ('3333333334', kelvo_password('student4'));
INSERT INTO Users (UserId, UserName, UserRol, UserSchlId, UserSname, UserLname, UserPic,
                   UserRgstFlag, UserLoginCount) VALUES
  (1012, '3333333334', 3, 1, 'نازنین', 'کاظمی', 'm1.png', 1, 2);
INSERT INTO Students (StdId, StdUserId, StdClassId, StdParentId, StdFathername) VALUES
  (5004, 1012, 103, NULL, 'حسن');

-- Types other than 14 are percentages; 14 is out of twenty.
INSERT INTO GradeTypes (GradTypeId, GradTypeName, GradTypeMinValue, GradTypeMaxValue) VALUES
  (1, 'پرسش کلاسی', 0, 100),
  (2, 'آزمون کتبی', 0, 100),
  (14, 'نمره از بیست', 0, 20);

INSERT INTO Grades (GrdStdUserId, GrdTeacherId, GrdCrsId, GrdClassId, GrdType, GrdValue,
                    GrdRegDate) VALUES
  (1003, 1001, 201, 101, 1, 85, kelvo_shamsi_today(-20)),
  (1003, 1001, 201, 101, 14, 18.5, kelvo_shamsi_today(-12)),
  (1003, 1001, 202, 101, 2, 92, kelvo_shamsi_today(-6)),
  (1003, 1008, 206, 101, 14, 17, kelvo_shamsi_today(-2)),
  (1011, 1001, 201, 101, 1, 70, kelvo_shamsi_today(-20)),
  (1011, 1001, 202, 101, 14, 15.25, kelvo_shamsi_today(-6)),
  (1004, 1001, 203, 102, 2, 88, kelvo_shamsi_today(-9)),
  (1004, 1008, 204, 102, 14, 19, kelvo_shamsi_today(-3)),
  (1012, 1008, 205, 103, 1, 1, kelvo_shamsi_today(-8)),
  (1012, 1008, 205, 103, 2, 2.5, kelvo_shamsi_today(-1));

-- Class 101: six school days and a Friday club, periods 1 to 5 with gaps; on
-- Sunday (day 2) period 3 alternates between odd and even weeks.
INSERT INTO Timetable (TtableClassId, TtableDay, TtableZang, TtableOddEnent, TtableTimeStart,
                       TtableTimeEnd, TtableCrsId, RoomName) VALUES
  (101, 1, 1, 0, 730, 815, 201, 'کلاس ۱۲'),
  (101, 1, 2, 0, 830, 915, 206, 'کلاس ۱۲'),
  (101, 1, 4, 0, 1030, 1115, 202, 'آزمایشگاه'),
  (101, 2, 1, 0, 730, 815, 202, 'آزمایشگاه'),
  (101, 2, 2, 0, 830, 915, 201, 'کلاس ۱۲'),
  (101, 2, 3, 1, 930, 1015, 201, 'کلاس ۱۲'),
  (101, 2, 3, 2, 930, 1015, 206, 'کتابخانه'),
  (101, 3, 1, 0, 730, 815, 206, 'کلاس ۱۲'),
  (101, 3, 3, 0, 930, 1015, 201, 'کلاس ۱۲'),
  (101, 4, 1, 0, 730, 815, 201, 'کلاس ۱۲'),
  (101, 4, 2, 0, 830, 915, 202, 'آزمایشگاه'),
  (101, 4, 5, 0, 1130, 1215, 206, 'کلاس ۱۲'),
  (101, 5, 2, 0, 830, 915, 201, 'کلاس ۱۲'),
  (101, 5, 3, 0, 930, 1015, 206, 'کلاس ۱۲'),
  (101, 6, 1, 0, 730, 815, 202, 'آزمایشگاه'),
  (101, 7, 1, 0, 900, 945, 201, 'سالن ورزش'),
  (102, 1, 1, 0, 730, 815, 204, 'کلاس ۸'),
  (102, 1, 2, 0, 830, 915, 203, 'کلاس ۸'),
  (102, 2, 1, 0, 730, 815, 204, 'کلاس ۸'),
  (102, 2, 2, 1, 830, 915, 203, 'کلاس ۸'),
  (102, 2, 2, 2, 830, 915, 204, 'کلاس ۸'),
  (102, 3, 1, 0, 730, 815, 203, 'کلاس ۸'),
  (102, 4, 3, 0, 930, 1015, 203, 'کلاس ۸'),
  (102, 5, 1, 0, 730, 815, 204, 'کلاس ۸'),
  (102, 6, 2, 0, 830, 915, 203, 'کلاس ۸'),
  (102, 7, 2, 0, 1000, 1045, 204, 'سالن ورزش'),
  (103, 1, 3, 0, 930, 1015, 205, 'کلاس ۳'),
  (103, 3, 2, 0, 830, 915, 205, 'کلاس ۳');

-- Absences of the past month: a period here and there and one whole day.
INSERT INTO Absences (AbsStdId, AbsDATE, AbsSlot, AbsZang) VALUES
  (5001, kelvo_shamsi_today(-15), -1, 0),
  (5001, kelvo_shamsi_today(-8), (SELECT TtableId FROM Timetable WHERE TtableClassId = 101
                                   AND TtableDay = 1 AND TtableZang = 2), 2),
  (5001, kelvo_shamsi_today(-8), (SELECT TtableId FROM Timetable WHERE TtableClassId = 101
                                   AND TtableDay = 1 AND TtableZang = 4), 4),
  (5003, kelvo_shamsi_today(-4), (SELECT TtableId FROM Timetable WHERE TtableClassId = 101
                                   AND TtableDay = 2 AND TtableZang = 1), 1),
  (5002, kelvo_shamsi_today(-5), (SELECT TtableId FROM Timetable WHERE TtableClassId = 102
                                   AND TtableDay = 1 AND TtableZang = 1), 1);

INSERT INTO GateTags (EnxStdUserId, EnxTagId) VALUES (1003, 880011), (1011, 880013);
INSERT INTO GateEvents (EnxStdUserId, EnxDate, EnxTime, EnxIsExit) VALUES
  (1003, kelvo_shamsi_today(0), 71205, 0),
  (1003, kelvo_shamsi_today(0), 131540, 1),
  (1003, kelvo_shamsi_today(-1), 72010, 0),
  (1011, kelvo_shamsi_today(0), 73000, 0);
