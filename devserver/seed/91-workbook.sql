-- Workbooks (report cards per school month) and student discipline, with demo
-- rows for every role that reaches them.

-- ---- workbooks ----

-- School months: 0 مهر .. 11 شهریور.
CREATE TABLE WorkbookMonths (
  WrkTypeId INTEGER PRIMARY KEY,
  WrkTypeName TEXT NOT NULL
);

-- One workbook per student and month; the class is the one it was made in.
CREATE TABLE Workbooks (
  WrkId INTEGER PRIMARY KEY,
  WrkStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  WrkClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  WrkType INTEGER NOT NULL REFERENCES WorkbookMonths (WrkTypeId),
  UNIQUE (WrkStdUserId, WrkType)
);

-- A course's mark in a workbook: out of twenty, or for primary classes
-- (levels 1 to 6) a descriptive level from 1 (very good) to 4.
CREATE TABLE WorkbookMarks (
  WrkId INTEGER NOT NULL REFERENCES Workbooks (WrkId),
  CrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  CrsUnit INTEGER NOT NULL DEFAULT 1,
  CrsAvg REAL NOT NULL,
  PRIMARY KEY (WrkId, CrsId)
);

-- Each workbook with its total (weighted by units) and its ranks in class and
-- in level; a smaller descriptive level is the better one.
CREATE VIEW WorkbookTotals AS
WITH t AS (
  SELECT w.WrkId, w.WrkStdUserId, w.WrkClassId, w.WrkType, c.Classlev, c.ClassSchlId,
         ROUND(SUM(m.CrsAvg * m.CrsUnit) / SUM(m.CrsUnit), 2) AS Total
    FROM Workbooks w
    JOIN Classes c ON c.ClassId = w.WrkClassId
    JOIN WorkbookMarks m ON m.WrkId = w.WrkId
   GROUP BY w.WrkId
)
SELECT t.*,
       RANK() OVER (PARTITION BY WrkClassId, WrkType
                    ORDER BY CASE WHEN Classlev <= 6 THEN Total ELSE -Total END) AS ClassRank,
       RANK() OVER (PARTITION BY ClassSchlId, Classlev, WrkType
                    ORDER BY CASE WHEN Classlev <= 6 THEN Total ELSE -Total END) AS LevelRank,
       COUNT(*) OVER (PARTITION BY WrkClassId, WrkType) AS countclass,
       COUNT(*) OVER (PARTITION BY ClassSchlId, Classlev, WrkType) AS countLevel
  FROM t;

INSERT INTO WorkbookMonths (WrkTypeId, WrkTypeName) VALUES
  (0, 'مهر'), (1, 'آبان'), (2, 'آذر'), (3, 'دی'), (4, 'بهمن'), (5, 'اسفند'),
  (6, 'فروردین'), (7, 'اردیبهشت'), (8, 'خرداد'), (9, 'تیر'), (10, 'مرداد'), (11, 'شهریور');

-- مهر and آبان for the classes of school 1; آذر is left for the manager to make.
INSERT INTO Workbooks (WrkId, WrkStdUserId, WrkClassId, WrkType) VALUES
  (9001, 1003, 101, 0), (9002, 1003, 101, 1),
  (9003, 1011, 101, 0), (9004, 1011, 101, 1),
  (9005, 1004, 102, 0), (9006, 1004, 102, 1),
  (9008, 1012, 103, 0), (9009, 1012, 103, 1);

INSERT INTO WorkbookMarks (WrkId, CrsId, CrsUnit, CrsAvg) VALUES
  (9001, 201, 4, 18.5), (9001, 202, 3, 17), (9001, 206, 2, 19.25),
  (9002, 201, 4, 19), (9002, 202, 3, 16.5), (9002, 206, 2, 18),
  (9003, 201, 4, 15), (9003, 202, 3, 18), (9003, 206, 2, 17.5),
  (9004, 201, 4, 16.75), (9004, 202, 3, 19), (9004, 206, 2, 17),
  (9005, 203, 4, 14.5), (9005, 204, 2, 18),
  (9006, 203, 4, 16), (9006, 204, 2, 19.5),
  (9008, 205, 1, 2),
  (9009, 205, 1, 1);

-- ---- discipline ----

-- The school's cases: a title and the mark it takes off.
CREATE TABLE DisciplineCases (
  DscpCId INTEGER PRIMARY KEY,
  DscpCSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  DscpCTitle TEXT NOT NULL,
  DscpCNgtvGrade REAL NOT NULL DEFAULT 0
);

-- A case recorded for a student (Students.StdId) on a Shamsi date yyyymmdd;
-- excused (StdDscpMovajah 1) cases take nothing off.
CREATE TABLE StudentDisciplines (
  StdDscpId INTEGER PRIMARY KEY,
  StdDscpStdId INTEGER NOT NULL REFERENCES Students (StdId),
  StdDscpDscpCId INTEGER NOT NULL REFERENCES DisciplineCases (DscpCId),
  StdDscpDate INTEGER NOT NULL,
  StdDscpMovajah INTEGER NOT NULL DEFAULT 0,
  StdDscpRgstUId INTEGER NOT NULL REFERENCES Users (UserId),
  StdDscpSchlId INTEGER NOT NULL REFERENCES Schools (SchlId)
);

INSERT INTO DisciplineCases (DscpCId, DscpCSchlId, DscpCTitle, DscpCNgtvGrade) VALUES
  (1, 1, 'تأخیر در ورود به کلاس', 0.25),
  (2, 1, 'همراه نداشتن کتاب و لوازم', 0.5),
  (3, 1, 'بی نظمی در کلاس', 1),
  (4, 1, 'غیبت بدون اطلاع', 2);

-- 1003 has one case from teacher 1001, excused, one from 1001 and one from
-- the manager 1005 not; 1004 has one from 1008.
INSERT INTO StudentDisciplines
  (StdDscpId, StdDscpStdId, StdDscpDscpCId, StdDscpDate, StdDscpMovajah, StdDscpRgstUId, StdDscpSchlId)
VALUES
  (8001, 5001, 1, kelvo_shamsi_today(-20), 1, 1001, 1),
  (8002, 5001, 3, kelvo_shamsi_today(-9), 0, 1001, 1),
  (8003, 5001, 4, kelvo_shamsi_today(-3), 0, 1005, 1),
  (8004, 5002, 2, kelvo_shamsi_today(-5), 0, 1008, 1);
