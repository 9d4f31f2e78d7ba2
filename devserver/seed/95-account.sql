-- Registration, the phone check and school membership.

-- The mobile number an account gave, the city it named, and whether the
-- person registered it themselves (the manager's approval list shows those).
ALTER TABLE Users ADD COLUMN UserPhoneNumber TEXT NOT NULL DEFAULT '';
ALTER TABLE Users ADD COLUMN UserCity TEXT NOT NULL DEFAULT '';
ALTER TABLE Users ADD COLUMN UserSelfRgst BOOLEAN NOT NULL DEFAULT 0;

-- The level a school teaches, shown when someone types its code.
ALTER TABLE Schools ADD COLUMN schlLevel TEXT NOT NULL DEFAULT '';
UPDATE Schools SET schlLevel = 'متوسطه اول' WHERE SchlId = 1;
UPDATE Schools SET schlLevel = 'ابتدایی' WHERE SchlId = 3;

-- The code last sent to a person by text message. It signs in once, and
-- then it is the password; Wrong counts the wrong codes typed since it was
-- sent, and five of them in a row leave it refused until another is sent.
CREATE TABLE VerifyCodes (
  UserName TEXT PRIMARY KEY REFERENCES Logins (UserName),
  Code TEXT NOT NULL,
  Wrong INTEGER NOT NULL DEFAULT 0,
  Used BOOLEAN NOT NULL DEFAULT 0
);

UPDATE Users SET UserPhoneNumber = '09120000000' || substr(UserId, 4, 1)
 WHERE UserId BETWEEN 1001 AND 1009;

-- Two people who registered for school 1 themselves: one waits for the
-- manager, one was approved already (so the list offers both buttons).
INSERT INTO Logins (UserName, PassHash) VALUES
  ('9999999991', kelvo_password('waiting1')),
  ('9999999992', kelvo_password('approved1'));
INSERT INTO Users (UserId, UserName, UserRol, UserSchlId, UserSname, UserLname, UserRgstFlag,
                   UserPhoneNumber, UserSelfRgst) VALUES
  (1020, '9999999991', 1, 1, 'پریسا', 'کامرانی', 0, '09121111111', 1),
  (1021, '9999999992', 3, 1, 'بهراد', 'صالحی', 1, '09122222222', 1);
INSERT INTO Students (StdId, StdUserId, StdClassId, StdParentId, StdFathername) VALUES
  (5021, 1021, 102, NULL, 'محمد');
UPDATE Users SET UserSelfRgst = 1 WHERE UserId = 1010;

-- The support panel: questions users asked (with the team's answers), the
-- frequently asked questions and the suggestions users sent.
CREATE TABLE SupportQuestions (
  QId INTEGER PRIMARY KEY,
  UserId INTEGER NOT NULL REFERENCES Users (UserId),
  Text TEXT NOT NULL,
  Answer TEXT NOT NULL DEFAULT '',
  QuestionDate INTEGER NOT NULL
);
CREATE TABLE CommonQuestions (
  CqId INTEGER PRIMARY KEY,
  QsText TEXT NOT NULL,
  Answer TEXT NOT NULL
);
CREATE TABLE Suggestions (
  SgId INTEGER PRIMARY KEY,
  UserId INTEGER NOT NULL,
  Title TEXT NOT NULL,
  Text TEXT NOT NULL,
  SgTime TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now'))
);

INSERT INTO SupportQuestions (UserId, Text, Answer, QuestionDate)
SELECT UserId, 'چطور فایل پیوست تکلیف را باز کنم؟',
       'روی پیوند دانلود فایل کلیک کنید. راهنمای کامل: https://kelvo.example/help/files',
       kelvo_shamsi_today(-12)
  FROM Users WHERE UserId IN (1001, 1002, 1003, 1005);
INSERT INTO SupportQuestions (UserId, Text, Answer, QuestionDate) VALUES
  (1001, 'آیا میتوانم برای یک کلاس دو درس تعریف کنم؟' || char(10) || 'ممنون', '', kelvo_shamsi_today(-2));

INSERT INTO CommonQuestions (QsText, Answer) VALUES
  ('رمز عبور خود را فراموش کرده ام، چه کنم؟',
   'در صفحه ورود روی «فراموشی رمز عبور» بزنید و کد ملی خود را وارد کنید؛ رمز جدید پیامک میشود.'),
  ('چطور به مدرسه خود بپیوندم؟',
   'از منوی کناری «ثبت کد مدرسه» را بزنید و کدی را که مدرسه به شما داده وارد کنید.'),
  ('پیام های گفتگو کی به روز میشوند؟', 'هر پنج ثانیه پیام های تازه خوانده میشوند.');
