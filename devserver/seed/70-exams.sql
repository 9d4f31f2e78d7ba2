-- Online exams of the demo school: the exams teachers set per course of a
-- class, their four-option questions (some with pictures on the file server),
-- and where students' answers and marks are kept. Dates are Shamsi yyyymmdd
-- relative to the day the demo database is built, so there is always one
-- upcoming exam, one open now and one past.

CREATE TABLE Exams (
  ExmId INTEGER PRIMARY KEY,
  ExmTeachId INTEGER NOT NULL REFERENCES Users (UserId),
  ExmClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  ExmCrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  ExmTitle TEXT NOT NULL,
  ExmStartDate INTEGER NOT NULL,
  ExmEndDate INTEGER NOT NULL,
  ExmStartTime TEXT NOT NULL,           -- HHMMSS, the start on each exam day
  ExmStopTime TEXT NOT NULL,            -- HHMMSS, the end of the window on each day
  ExmTime INTEGER NOT NULL,             -- minutes of answering
  ExamType INTEGER NOT NULL DEFAULT 0,  -- 0 designed questions, 1 written, 2 answer key
  ExamNegativeFlag BOOLEAN NOT NULL DEFAULT 0,
  ExamRandom BOOLEAN NOT NULL DEFAULT 0,
  ExamTrnsftoGrad BOOLEAN NOT NULL DEFAULT 0,
  ExamShowResult BOOLEAN NOT NULL DEFAULT 1,
  ExamShowFlag BOOLEAN NOT NULL DEFAULT 0,
  ExamForcebleGrad REAL NOT NULL DEFAULT 20,
  ExamOptionalGrad REAL NOT NULL DEFAULT 0,
  ExamPDFfile TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Questions (
  Qstid INTEGER PRIMARY KEY,
  QstCrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  QstTchId INTEGER NOT NULL REFERENCES Users (UserId),
  QstAnsw1 TEXT NOT NULL DEFAULT '',
  QstAnsw2 TEXT NOT NULL DEFAULT '',
  QstAnsw3 TEXT NOT NULL DEFAULT '',
  QstAnsw4 TEXT NOT NULL DEFAULT '',
  QstText TEXT NOT NULL DEFAULT '',
  QstLevel INTEGER NOT NULL DEFAULT 0,
  Qsttime INTEGER NOT NULL DEFAULT 0,
  QstFileLink TEXT NOT NULL DEFAULT '',
  QstCorrectAnsw INTEGER NOT NULL DEFAULT -1,
  QstAnsw1FileLink TEXT NOT NULL DEFAULT '',
  QstAnsw2FileLink TEXT NOT NULL DEFAULT '',
  QstAnsw3FileLink TEXT NOT NULL DEFAULT '',
  QstAnsw4FileLink TEXT NOT NULL DEFAULT ''
);

-- A question's place in an exam: mandatory or optional.
CREATE TABLE ExamQuestions (
  ExmQstId INTEGER PRIMARY KEY,
  ExmQstExmId INTEGER NOT NULL REFERENCES Exams (ExmId) ON DELETE CASCADE,
  ExmQstQstId INTEGER NOT NULL REFERENCES Questions (Qstid) ON DELETE CASCADE,
  ExmQstForcibleFlag BOOLEAN NOT NULL DEFAULT 1
);

-- One student's chosen option for one question of an exam (0: none).
CREATE TABLE ExamAnswers (
  EqaId INTEGER PRIMARY KEY,
  EqaExamQstId INTEGER NOT NULL REFERENCES ExamQuestions (ExmQstId) ON DELETE CASCADE,
  EqaStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  EqaAnswer INTEGER NOT NULL DEFAULT 0,
  UNIQUE (EqaExamQstId, EqaStdUserId)
);

-- A student's final submission of an exam and its mark.
CREATE TABLE ExamResults (
  ExrId INTEGER PRIMARY KEY,
  ExrExmId INTEGER NOT NULL REFERENCES Exams (ExmId) ON DELETE CASCADE,
  ExrStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  StdMark REAL NOT NULL,
  StdExmQuestionCount INTEGER NOT NULL DEFAULT 0,
  StdExmCorectCount INTEGER NOT NULL DEFAULT 0,
  StdExmwrongCount INTEGER NOT NULL DEFAULT 0,
  UNIQUE (ExrExmId, ExrStdUserId)
);

INSERT INTO Exams (ExmId, ExmTeachId, ExmClassId, ExmCrsId, ExmTitle, ExmStartDate, ExmEndDate,
                   ExmStartTime, ExmStopTime, ExmTime, ExamType, ExamNegativeFlag, ExamRandom,
                   ExamTrnsftoGrad, ExamShowResult, ExamShowFlag, ExamForcebleGrad,
                   ExamOptionalGrad, ExamPDFfile) VALUES
  (7001, 1001, 101, 201, 'آزمون هندسه: مثلث‌ها', kelvo_shamsi_today(3), kelvo_shamsi_today(3),
   '093000', '103000', 60, 0, 1, 0, 1, 1, 1, 15, 5, ''),
  (7002, 1001, 101, 201, 'آزمون شکل‌ها و مساحت', kelvo_shamsi_today(0), kelvo_shamsi_today(1),
   '000000', '235959', 45, 0, 0, 0, 0, 1, 1, 20, 0, ''),
  (7003, 1001, 101, 201, 'آزمون کسرها', kelvo_shamsi_today(-7), kelvo_shamsi_today(-7),
   '080000', '090000', 30, 0, 0, 0, 1, 1, 1, 20, 0, ''),
  (7004, 1001, 101, 202, 'آزمونک علوم (پاسخ‌نامه)', kelvo_shamsi_today(5), kelvo_shamsi_today(6),
   '100000', '120000', 20, 2, 0, 0, 0, 1, 1, 20, 0, 'Exm-7004-sheet.pdf'),
  (7005, 1001, 101, 202, 'آزمون کتبی فصل دوم', kelvo_shamsi_today(9), kelvo_shamsi_today(9),
   '080000', '093000', 90, 1, 0, 0, 0, 1, 1, 20, 0, ''),
  (7006, 1001, 101, 201, 'پیش‌نویس: آزمون معادله‌ها', kelvo_shamsi_today(12),
   kelvo_shamsi_today(12), '110000', '114000', 40, 0, 0, 1, 0, 1, 0, 20, 0, '');

INSERT INTO Questions (Qstid, QstCrsId, QstTchId, QstText, QstAnsw1, QstAnsw2, QstAnsw3,
                       QstAnsw4, QstLevel, QstCorrectAnsw, QstFileLink, QstAnsw1FileLink,
                       QstAnsw2FileLink, QstAnsw3FileLink, QstAnsw4FileLink) VALUES
  (8001, 201, 1001, 'مجموع زاویه‌های داخلی مثلث شکل زیر چند درجه است؟',
   '۹۰', '۱۸۰', '۲۷۰', '۳۶۰', 1, 2, 'Exm-7001-triangle.png', '', '', '', ''),
  (8002, 201, 1001, 'در مثلث قائم‌الزاویه، وتر ضلع روبه‌روی کدام زاویه است؟',
   'زاویه‌ی قائمه', 'کوچک‌ترین زاویه', 'زاویه‌ی حاده', 'هیچ‌کدام', 2, 1, '', '', '', '', ''),
  (8003, 201, 1001, 'اگر a<b && c>d باشد، کدام درست است؟ (پرسش اختیاری)',
   'a+c < b+d', 'a-c > b-d', 'a-d < b-c', 'نمی‌توان گفت', 3, 3, '', '', '', '', ''),
  (8004, 201, 1001, 'کدام شکل دایره است؟', 'گزینه‌ی اول', 'گزینه‌ی دوم', 'گزینه‌ی سوم',
   'هیچ‌کدام', 1, 1, '', 'Exm-7002-circle.png', 'Exm-7002-square.png',
   'Exm-7002-diamond.png', ''),
  (8005, 201, 1001, 'مساحت مربعی به ضلع ۴ سانتی‌متر چند سانتی‌متر مربع است؟',
   '۸', '۱۲', '۱۶', '۲۰', 1, 3, '', '', '', '', ''),
  (8006, 201, 1001, 'حاصل ۱/۲ + ۱/۴ کدام است؟', '۱/۶', '۲/۶', '۳/۴', '۱', 1, 3,
   '', '', '', '', ''),
  (8007, 201, 1001, 'کدام کسر از ۱/۲ بزرگ‌تر است؟', '۱/۳', '۲/۵', '۳/۵', '۱/۴', 2, 3,
   '', '', '', '', ''),
  (8008, 202, 1001, '1', '', '', '', '', 0, 2, '', '', '', '', ''),
  (8009, 202, 1001, '2', '', '', '', '', 0, 4, '', '', '', '', ''),
  (8010, 202, 1001, '3', '', '', '', '', 0, 1, '', '', '', '', '');

INSERT INTO ExamQuestions (ExmQstId, ExmQstExmId, ExmQstQstId, ExmQstForcibleFlag) VALUES
  (9001, 7001, 8001, 1),
  (9002, 7001, 8002, 1),
  (9003, 7001, 8003, 0),
  (9004, 7002, 8004, 1),
  (9005, 7002, 8005, 1),
  (9006, 7003, 8006, 1),
  (9007, 7003, 8007, 1),
  (9008, 7004, 8008, 1),
  (9009, 7004, 8009, 1),
  (9010, 7004, 8010, 1);
