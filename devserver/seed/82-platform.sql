-- The service's own offer to every user, whatever school: online classes by
-- school grade, recorded video courses with their sessions, and webinars
-- joined with a code. Grades 10 to 12 have one row per major. Class dates are
-- relative to the day the database is built; times are HHMM, costs rials.
CREATE TABLE EducationalBases (
  EduBId INTEGER PRIMARY KEY,
  EduBGradeNum INTEGER NOT NULL,
  EduBGradeName TEXT NOT NULL,
  EduBDegreeName TEXT NOT NULL DEFAULT ''
);
INSERT INTO EducationalBases (EduBId, EduBGradeNum, EduBGradeName, EduBDegreeName) VALUES
  (1, 1, 'اول', ''), (2, 2, 'دوم', ''), (3, 3, 'سوم', ''), (4, 4, 'چهارم', ''),
  (5, 5, 'پنجم', ''), (6, 6, 'ششم', ''), (7, 7, 'هفتم', ''), (8, 8, 'هشتم', ''),
  (9, 9, 'نهم', ''),
  (10, 10, 'دهم', 'ریاضی فیزیک'), (11, 10, 'دهم', 'علوم تجربی'), (12, 10, 'دهم', 'علوم انسانی'),
  (13, 11, 'یازدهم', 'ریاضی فیزیک'), (14, 11, 'یازدهم', 'علوم تجربی'),
  (15, 11, 'یازدهم', 'علوم انسانی'),
  (16, 12, 'دوازدهم', 'ریاضی فیزیک'), (17, 12, 'دوازدهم', 'علوم تجربی'),
  (18, 12, 'دوازدهم', 'علوم انسانی');

-- The platform's courses of each grade (not a school's Courses).
CREATE TABLE PlatformCourses (
  CrsId INTEGER PRIMARY KEY,
  CrsEduBId INTEGER NOT NULL REFERENCES EducationalBases (EduBId),
  CrsName TEXT NOT NULL
);
INSERT INTO PlatformCourses (CrsId, CrsEduBId, CrsName) VALUES
  (9001, 7, 'ریاضی'), (9002, 7, 'علوم تجربی'), (9003, 7, 'زبان انگلیسی'),
  (9004, 8, 'ریاضی'), (9005, 8, 'علوم تجربی'),
  (9006, 10, 'هندسه'), (9007, 11, 'زیست شناسی');

CREATE TABLE PlatformClasses (
  SOnlClssId INTEGER PRIMARY KEY,
  SOnlClssTitle TEXT NOT NULL,
  SOnlClssTchUserId INTEGER NOT NULL REFERENCES Users (UserId),
  SOnlClssEduBId INTEGER NOT NULL REFERENCES EducationalBases (EduBId),
  SOnlClssCourseId INTEGER NOT NULL REFERENCES PlatformCourses (CrsId),
  SOnlClssDate INTEGER NOT NULL,
  SOnlClssTime INTEGER NOT NULL,
  SOnlClssDuration INTEGER NOT NULL,
  SOnlClssCapacity INTEGER NOT NULL,
  SOnlClssCost INTEGER NOT NULL DEFAULT 0,
  SOnlClassDesc TEXT NOT NULL DEFAULT '',
  SOnlClssBBMeetingID TEXT NOT NULL DEFAULT ''
);
-- Their meetings live on the same conferencing server as the schools' classes.
CREATE TRIGGER PlatformClassesHaveMeetings AFTER INSERT ON PlatformClasses
  WHEN NEW.SOnlClssBBMeetingID = ''
BEGIN
  UPDATE PlatformClasses SET SOnlClssBBMeetingID = 'kelvo-p' || NEW.SOnlClssId
   WHERE SOnlClssId = NEW.SOnlClssId;
END;

-- Who registered for which platform class.
CREATE TABLE PlatformClassAudience (
  SOnlClssId INTEGER NOT NULL REFERENCES PlatformClasses (SOnlClssId),
  UserId INTEGER NOT NULL REFERENCES Users (UserId),
  PRIMARY KEY (SOnlClssId, UserId)
);

-- Grade 7 has free and paid classes of two teachers, a course that comes back
-- after another one, a full class and one with a long description; grades 8
-- and 10 (mathematics and physics) have one each.
INSERT INTO PlatformClasses (SOnlClssId, SOnlClssTitle, SOnlClssTchUserId, SOnlClssEduBId,
                             SOnlClssCourseId, SOnlClssDate, SOnlClssTime, SOnlClssDuration,
                             SOnlClssCapacity, SOnlClssCost, SOnlClassDesc) VALUES
  (501, 'کسر ها و اعداد اعشاری', 1001, 7, 9001, kelvo_shamsi_today(0), 1700, 60, 30, 0,
   'مرور فصل دوم ریاضی هفتم با حل تمرین های کتاب.' || char(10) || 'دفتر و ماشین حساب همراه داشته باشید.'),
  (502, 'آزمایش های ساده علوم', 1008, 7, 9002, kelvo_shamsi_today(1), 1830, 45, 20, 150000,
   'آزمایش های خانگی فصل سوم علوم.'),
  (503, 'معادله های درجه اول', 1001, 7, 9001, kelvo_shamsi_today(2), 1600, 90, 25, 250000, ''),
  (504, 'مکالمه انگلیسی مقدماتی', 1008, 7, 9003, kelvo_shamsi_today(3), 1000, 60, 2, 0,
   'کلاس کوچک برای تمرین مکالمه.'),
  (505, 'توان و جذر', 1001, 8, 9004, kelvo_shamsi_today(1), 1500, 60, 40, 0, ''),
  (506, 'هندسه تحلیلی - بردارها', 1001, 10, 9006, kelvo_shamsi_today(4), 1800, 75, 35, 300000,
   'پیش نیاز: مثلثات فصل دوم.');

-- Student 1003 is registered for two grade-7 classes; class 504 is full. The
-- parent, the manager, the deputy and the driver each have class 503 among
-- their own, so that every role's own list shows a class.
INSERT INTO PlatformClassAudience (SOnlClssId, UserId) VALUES
  (501, 1003), (501, 1011), (501, 1004), (503, 1003), (504, 1011), (504, 1012), (506, 1004),
  (503, 1002), (503, 1005), (503, 1006), (503, 1007);

CREATE TABLE VideoCourses (
  Id INTEGER PRIMARY KEY,
  Title TEXT NOT NULL,
  Cover TEXT NOT NULL,
  Teacher TEXT NOT NULL,
  CourseId INTEGER NOT NULL REFERENCES PlatformCourses (CrsId),
  EduBId INTEGER NOT NULL REFERENCES EducationalBases (EduBId),
  Description TEXT NOT NULL DEFAULT ''
);
INSERT INTO VideoCourses (Id, Title, Cover, Teacher, CourseId, EduBId, Description) VALUES
  (601, 'ریاضی هفتم - فصل به فصل', 'Cover-601.png', 'مریم احمدی', 9001, 7,
   'همه فصل های کتاب ریاضی هفتم' || char(10) || 'با مثال و تمرین.'),
  (602, 'علوم هفتم در خانه', 'Cover-602.png', 'نرگس حسینی', 9002, 7,
   'آزمایش هایی که با وسایل خانه انجام می شوند.'),
  (603, 'ریاضی هشتم', 'Cover-603.png', 'مریم احمدی', 9004, 8, 'مرور سال هشتم.');

CREATE TABLE VideoSessions (
  Id INTEGER PRIMARY KEY,
  VideoCourseId INTEGER NOT NULL REFERENCES VideoCourses (Id),
  Title TEXT NOT NULL,
  Session INTEGER NOT NULL,
  Chapter TEXT NOT NULL,
  ReviewCount INTEGER NOT NULL DEFAULT 0,
  Rate REAL NOT NULL DEFAULT 0,
  Description TEXT NOT NULL DEFAULT '',
  Link TEXT NOT NULL
);
INSERT INTO VideoSessions (Id, VideoCourseId, Title, Session, Chapter, ReviewCount, Rate,
                           Description, Link) VALUES
  (6101, 601, 'راهبردهای حل مسئله', 1, 'فصل اول', 154, 8.5, 'رسم شکل، الگویابی و حدس و آزمایش.',
   'https://video.kelvo.example/watch/6101'),
  (6102, 601, 'اعداد صحیح', 2, 'فصل دوم', 98, 9, 'جمع و تفریق اعداد صحیح روی محور.',
   'https://video.kelvo.example/watch/6102'),
  (6103, 601, 'جبر و معادله', 3, 'فصل سوم', 41, 7.5, 'عبارت های جبری و ساده کردن آن ها.',
   'https://video.kelvo.example/watch/6103'),
  (6201, 602, 'تغییرات مواد', 1, 'فصل اول', 63, 8, 'آزمایش حل شدن نمک و شکر.',
   'https://video.kelvo.example/watch/6201'),
  (6301, 603, 'عددهای گویا', 1, 'فصل اول', 12, 9.5, 'کسرها روی محور اعداد.',
   'https://video.kelvo.example/watch/6301');

-- A webinar hands out two codes: the host's and the attendees'. Codes are
-- digit strings; a leading zero is part of the code.
CREATE TABLE Webinars (
  WebinarId INTEGER PRIMARY KEY,
  Title TEXT NOT NULL,
  HostCode TEXT NOT NULL UNIQUE,
  AttendeeCode TEXT NOT NULL UNIQUE,
  MeetingID TEXT NOT NULL
);
INSERT INTO Webinars (WebinarId, Title, HostCode, AttendeeCode, MeetingID) VALUES
  (1, 'وبینار آشنایی با کلوو برای مدیران', '7001001', '0012345', 'kelvo-w1');

-- Everybody who joined a webinar, with the names typed in its form.
CREATE TABLE WebinarGuests (
  GuestId INTEGER PRIMARY KEY,
  WebinarId INTEGER NOT NULL REFERENCES Webinars (WebinarId),
  FirstName TEXT NOT NULL,
  LastName TEXT NOT NULL,
  Host BOOLEAN NOT NULL
);
