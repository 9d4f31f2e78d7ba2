-- Weekly online classes held on the conferencing stand-in (conference.py).
-- OnlClssStartDay is the weekday, 1 Saturday to 7 Friday; times are HHMM and
-- dates Solar Hijri yyyymmdd. A class takes part with one course per class
-- (OnlineClassParts). The conferencing server writes its own address into
-- OnlineConference when it starts, so the addresses the procedures hand out
-- reach it on whatever port it took.
CREATE TABLE OnlineConference (
  Id INTEGER PRIMARY KEY CHECK (Id = 1),
  BaseUrl TEXT NOT NULL
);
INSERT INTO OnlineConference (Id, BaseUrl) VALUES (1, 'http://127.0.0.1:8620');

CREATE TABLE OnlineClasses (
  OnlClssId INTEGER PRIMARY KEY,
  OnlClssSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  OnlClssTitle TEXT NOT NULL,
  OnlClssStartDay INTEGER NOT NULL CHECK (OnlClssStartDay BETWEEN 1 AND 7),
  OnlClssStartTime INTEGER NOT NULL,
  OnlClssDuration INTEGER NOT NULL,
  OnlClssStartDate INTEGER NOT NULL,
  OnlClssStopDate INTEGER NOT NULL,
  OnlClssTeacherId INTEGER NOT NULL REFERENCES Users (UserId),
  OnlClssBBMeetingID TEXT NOT NULL DEFAULT ''
);
-- Every class gets a meeting id of its own on the conferencing server.
CREATE TRIGGER OnlineClassesHaveMeetings AFTER INSERT ON OnlineClasses
  WHEN NEW.OnlClssBBMeetingID = ''
BEGIN
  UPDATE OnlineClasses SET OnlClssBBMeetingID = 'kelvo-' || NEW.OnlClssId
   WHERE OnlClssId = NEW.OnlClssId;
END;

CREATE TABLE OnlineClassParts (
  OnlClssId INTEGER NOT NULL REFERENCES OnlineClasses (OnlClssId) ON DELETE CASCADE,
  OnlClssClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  CrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  PRIMARY KEY (OnlClssId, OnlClssClassId)
);

CREATE TABLE OnlineClassCancels (
  OCCTId INTEGER PRIMARY KEY,
  OCCTOnlClssId INTEGER NOT NULL REFERENCES OnlineClasses (OnlClssId),
  OCCTUserId INTEGER NOT NULL,
  OCCTDesc TEXT NOT NULL DEFAULT '',
  OCCtDate INTEGER NOT NULL,
  UNIQUE (OCCTOnlClssId, OCCtDate)
);

-- Who entered a class, and when (HHMM, Tehran time).
CREATE TABLE OnlineClassParticipants (
  OnlClssPrtcpntOnClssId INTEGER NOT NULL REFERENCES OnlineClasses (OnlClssId),
  UserId INTEGER NOT NULL REFERENCES Users (UserId),
  OnlClssPrtcpntLoginDate INTEGER NOT NULL,
  OnlClssPrtcpntLoginTime INTEGER NOT NULL
);

-- Users barred from one online class.
CREATE TABLE OnlineClassDeniedUsers (
  OnlClssDndUsrId INTEGER PRIMARY KEY,
  OnlClssId INTEGER NOT NULL REFERENCES OnlineClasses (OnlClssId),
  UserId INTEGER NOT NULL REFERENCES Users (UserId),
  UNIQUE (OnlClssId, UserId)
);

-- One class of teacher 1001 for class 101 on every weekday, so that today's
-- list is never empty; the Monday class also runs for class 102, and
-- teacher 1008 has a Wednesday class. The term runs from a month ago to four
-- months ahead; one class has ended already and one starts next month.
INSERT INTO OnlineClasses (OnlClssId, OnlClssSchlId, OnlClssTitle, OnlClssStartDay,
                           OnlClssStartTime, OnlClssDuration, OnlClssStartDate, OnlClssStopDate,
                           OnlClssTeacherId) VALUES
  (1, 1, 'ریاضی هفتم - حل تمرین', 1, 800, 60, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (2, 1, 'علوم تجربی - آزمایش های خانگی', 2, 930, 45, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (3, 1, 'ریاضی هفتم و هشتم - رفع اشکال', 3, 1000, 90, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (4, 1, 'علوم تجربی - پرسش و پاسخ', 4, 1100, 60, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (5, 1, 'ریاضی هفتم - مرور فصل', 5, 830, 60, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (6, 1, 'کلاس جبرانی ریاضی', 6, 1600, 45, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (7, 1, 'مسابقه علمی جمعه', 7, 1000, 30, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1001),
  (8, 1, 'ادبیات فارسی - شعرخوانی', 5, 1300, 60, kelvo_shamsi_today(-30), kelvo_shamsi_today(120), 1008),
  (9, 1, 'ریاضی - دوره تابستان', 1, 900, 60, kelvo_shamsi_today(-120), kelvo_shamsi_today(-40), 1001),
  (10, 1, 'علوم - ترم بعد', 2, 900, 60, kelvo_shamsi_today(40), kelvo_shamsi_today(160), 1001);

INSERT INTO OnlineClassParts (OnlClssId, OnlClssClassId, CrsId) VALUES
  (1, 101, 201), (2, 101, 202), (3, 101, 201), (3, 102, 203), (4, 101, 202),
  (5, 101, 201), (6, 101, 201), (7, 101, 202), (8, 101, 206), (8, 102, 204),
  (9, 101, 201), (10, 101, 202);

-- Today's class of 101 (whatever weekday the demo runs on) carries the rest:
-- a cancelled session a week ago (listed without a trash link) and one next
-- week, two weeks of attendance, and one barred student.
CREATE TEMP VIEW TodaysClass AS
  SELECT OnlClssId FROM OnlineClasses
   WHERE OnlClssId BETWEEN 1 AND 7
     AND OnlClssStartDay = ((CAST(strftime('%w', 'now', '+210 minutes') AS INTEGER) + 1) % 7) + 1;

INSERT INTO OnlineClassCancels (OCCTOnlClssId, OCCTUserId, OCCTDesc, OCCtDate)
  SELECT OnlClssId, 1005, 'تعطیلی رسمی', kelvo_shamsi_today(-7) FROM TodaysClass
  UNION ALL
  SELECT OnlClssId, 1005, 'اردوی علمی', kelvo_shamsi_today(7) FROM TodaysClass;

INSERT INTO OnlineClassParticipants (OnlClssPrtcpntOnClssId, UserId, OnlClssPrtcpntLoginDate,
                                     OnlClssPrtcpntLoginTime)
  SELECT OnlClssId, 1003, kelvo_shamsi_today(-14), 758 FROM TodaysClass
  UNION ALL SELECT OnlClssId, 1011, kelvo_shamsi_today(-14), 803 FROM TodaysClass
  UNION ALL SELECT OnlClssId, 1003, kelvo_shamsi_today(-7), 801 FROM TodaysClass
  UNION ALL SELECT OnlClssId, 1011, kelvo_shamsi_today(-7), 812 FROM TodaysClass;

INSERT INTO OnlineClassDeniedUsers (OnlClssId, UserId) SELECT OnlClssId, 1011 FROM TodaysClass;
DROP VIEW TodaysClass;
