-- The school's records: surveys, consent letters, workbooks, discipline and
-- advice tickets, each with demo rows for every role that reaches them.

-- ---- surveys ----

-- AdnRol is the audience as the roles' codes joined by ",": 1 teachers,
-- 2 parents, 3 students. SrvClassId NULL addresses every class. Dates are
-- Solar Hijri yyyymmdd. A published survey shows its results instead of
-- its questions.
CREATE TABLE Surveys (
  SrvId INTEGER PRIMARY KEY,
  SrvSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  SrvTitle TEXT NOT NULL,
  AdnRol TEXT NOT NULL,
  SrvOptional BOOLEAN NOT NULL DEFAULT 1,
  SrvClassId INTEGER REFERENCES Classes (ClassId),
  SrvStartDate INTEGER NOT NULL,
  SrvEndDate INTEGER NOT NULL,
  SrvPublished BOOLEAN NOT NULL DEFAULT 0
);

-- A survey about persons asks about each of them separately.
CREATE TABLE SurveyCases (
  SrvId INTEGER NOT NULL REFERENCES Surveys (SrvId),
  CaseUserId INTEGER NOT NULL REFERENCES Users (UserId),
  PRIMARY KEY (SrvId, CaseUserId)
);

-- The question bank. Kinds: 1 single choice, 2 multiple choice, 3 free
-- text, 4 a number on a scale from 0 to SrvTlQstRange.
CREATE TABLE SurveyQuestionBank (
  SrvTlQstId INTEGER PRIMARY KEY,
  SrvTlQstText TEXT NOT NULL,
  SrvTlQstkind INTEGER NOT NULL CHECK (SrvTlQstkind BETWEEN 1 AND 4),
  SrvTlQstOpt1 TEXT NOT NULL DEFAULT '',
  SrvTlQstOpt2 TEXT NOT NULL DEFAULT '',
  SrvTlQstOpt3 TEXT NOT NULL DEFAULT '',
  SrvTlQstOpt4 TEXT NOT NULL DEFAULT '',
  SrvTlQstOpt5 TEXT NOT NULL DEFAULT '',
  SrvTlQstRange INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE SurveyQuestions (
  SrvQstId INTEGER PRIMARY KEY,
  SrvQstSrvId INTEGER NOT NULL REFERENCES Surveys (SrvId),
  SrvQstTlQstId INTEGER NOT NULL REFERENCES SurveyQuestionBank (SrvTlQstId),
  SrvQstOrder INTEGER NOT NULL
);

-- One answer per person, question and case; answering again replaces it.
CREATE TABLE SurveyAnswers (
  SrvAnswId INTEGER PRIMARY KEY,
  SrvAnswUserId INTEGER NOT NULL REFERENCES Users (UserId),
  SrvAnswSrvQstId INTEGER NOT NULL REFERENCES SurveyQuestions (SrvQstId),
  SrvAnswCaseUserId INTEGER NOT NULL DEFAULT 0,
  SrvAnswTextAnswer TEXT NOT NULL DEFAULT '',
  SrvAnswNumeric INTEGER,
  SrvAnswOption1 BOOLEAN NOT NULL DEFAULT 0,
  SrvAnswOption2 BOOLEAN NOT NULL DEFAULT 0,
  SrvAnswOption3 BOOLEAN NOT NULL DEFAULT 0,
  SrvAnswOption4 BOOLEAN NOT NULL DEFAULT 0,
  SrvAnswOption5 BOOLEAN NOT NULL DEFAULT 0,
  UNIQUE (SrvAnswUserId, SrvAnswSrvQstId, SrvAnswCaseUserId)
);

-- A person has answered a survey (a case of it) whole.
CREATE TABLE SurveyEndReports (
  UserId INTEGER NOT NULL REFERENCES Users (UserId),
  SrvId INTEGER NOT NULL REFERENCES Surveys (SrvId),
  CaseUserId INTEGER NOT NULL DEFAULT 0,
  Userclass TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (UserId, SrvId, CaseUserId)
);

INSERT INTO Surveys (SrvId, SrvSchlId, SrvTitle, AdnRol, SrvOptional, SrvClassId, SrvStartDate,
                     SrvEndDate, SrvPublished) VALUES
  (1, 1, 'کیفیت آموزش مجازی', '1,2,3', 1, NULL, kelvo_shamsi_today(-10), kelvo_shamsi_today(20), 0),
  (2, 1, 'ارزیابی دبیران', '3', 1, NULL, kelvo_shamsi_today(-5), kelvo_shamsi_today(25), 0),
  (3, 1, 'نظرسنجی اردوی بهاره', '3', 0, 102, kelvo_shamsi_today(-2), kelvo_shamsi_today(30), 0),
  (4, 1, 'جشن پایان ترم', '1,2,3', 1, NULL, kelvo_shamsi_today(-40), kelvo_shamsi_today(-20), 1);

INSERT INTO SurveyCases (SrvId, CaseUserId) VALUES (2, 1001), (2, 1008);

INSERT INTO SurveyQuestionBank (SrvTlQstId, SrvTlQstText, SrvTlQstkind, SrvTlQstOpt1, SrvTlQstOpt2,
                                SrvTlQstOpt3, SrvTlQstOpt4, SrvTlQstOpt5, SrvTlQstRange) VALUES
  (1, 'کیفیت کلاس های آنلاین را چگونه ارزیابی می کنید؟', 1, 'عالی', 'خوب', 'متوسط', 'ضعیف', '', 0),
  (2, 'کدام امکانات برنامه برای شما مفیدتر است؟', 2, 'کلاس آنلاین', 'آزمون آنلاین', 'تکالیف', 'پیام', '', 0),
  (3, 'پیشنهاد شما برای بهتر شدن آموزش چیست؟', 3, '', '', '', '', '', 0),
  (4, 'از ۰ تا ۱۰ به برنامه چه نمره ای می دهید؟', 4, '', '', '', '', '', 10),
  (5, 'نحوه تدریس دبیر را چگونه می بینید؟', 1, 'عالی', 'خوب', '', 'نیاز به بهبود', '', 0),
  (6, 'میزان رضایت شما از این دبیر', 4, '', '', '', '', '', 5),
  (7, 'مقصد اردوی بهاره را انتخاب کنید', 1, 'موزه علوم', 'باغ گیاه شناسی', 'کوهپیمایی', '', '', 0),
  (8, 'توضیح یا پیشنهاد شما درباره اردو', 3, '', '', '', '', '', 0),
  (9, 'برنامه جشن را چگونه ارزیابی می کنید؟', 1, 'عالی', 'خوب', 'متوسط', '', '', 0),
  (10, 'کدام بخش جشن را دوست داشتید؟', 2, 'نمایش', 'مسابقه', 'موسیقی', 'پذیرایی', 'اهدای جوایز', 0),
  (11, 'به جشن امسال چه نمره ای می دهید؟', 4, '', '', '', '', '', 10),
  (12, 'نظر خود را درباره جشن بنویسید', 3, '', '', '', '', '', 0);

INSERT INTO SurveyQuestions (SrvQstId, SrvQstSrvId, SrvQstTlQstId, SrvQstOrder) VALUES
  (11, 1, 1, 1), (12, 1, 2, 2), (13, 1, 3, 3), (14, 1, 4, 4),
  (21, 2, 5, 1), (22, 2, 6, 2),
  (31, 3, 7, 1), (32, 3, 8, 2),
  (41, 4, 9, 1), (42, 4, 10, 2), (43, 4, 12, 3), (44, 4, 11, 4);

INSERT INTO SurveyAnswers (SrvAnswUserId, SrvAnswSrvQstId, SrvAnswCaseUserId, SrvAnswTextAnswer,
                           SrvAnswNumeric, SrvAnswOption1, SrvAnswOption2, SrvAnswOption3,
                           SrvAnswOption4, SrvAnswOption5) VALUES
  (1002, 11, 0, '', NULL, 1, 0, 0, 0, 0),
  (1002, 12, 0, '', NULL, 1, 0, 1, 0, 0),
  (1002, 13, 0, 'کلاس ها کمی کوتاه تر باشد.', NULL, 0, 0, 0, 0, 0),
  (1002, 14, 0, '', 8, 0, 0, 0, 0, 0),
  (1001, 11, 0, '', NULL, 0, 1, 0, 0, 0),
  (1001, 12, 0, '', NULL, 1, 1, 0, 1, 0),
  (1001, 13, 0, '', NULL, 0, 0, 0, 0, 0),
  (1001, 14, 0, '', 6, 0, 0, 0, 0, 0),
  (1002, 41, 0, '', NULL, 1, 0, 0, 0, 0),
  (1002, 42, 0, '', NULL, 1, 1, 0, 0, 1),
  (1002, 43, 0, 'عالی بود.', NULL, 0, 0, 0, 0, 0),
  (1002, 44, 0, '', 9, 0, 0, 0, 0, 0),
  (1003, 41, 0, '', NULL, 0, 1, 0, 0, 0),
  (1003, 42, 0, '', NULL, 0, 1, 1, 0, 0),
  (1003, 43, 0, '', NULL, 0, 0, 0, 0, 0),
  (1003, 44, 0, '', 7, 0, 0, 0, 0, 0),
  (1011, 41, 0, '', NULL, 1, 0, 0, 0, 0),
  (1011, 42, 0, '', NULL, 0, 0, 1, 1, 0),
  (1011, 43, 0, '', NULL, 0, 0, 0, 0, 0),
  (1011, 44, 0, '', 10, 0, 0, 0, 0, 0);

INSERT INTO SurveyEndReports (UserId, SrvId, CaseUserId) VALUES
  (1002, 1, 0), (1001, 1, 0), (1002, 4, 0), (1003, 4, 0), (1011, 4, 0);

-- ---- consent letters ----

-- CnstClassId: the addressed class ids joined by "/". A parent agrees once per
-- child and letter, with an optional remark.
CREATE TABLE ConsentLetters (
  ConsentId INTEGER PRIMARY KEY,
  CnstShoolId INTEGER NOT NULL REFERENCES Schools (SchlId),
  CnstTitle TEXT NOT NULL,
  CnstText TEXT NOT NULL,
  CnstDate INTEGER NOT NULL,
  CnstClassId TEXT NOT NULL
);

CREATE TABLE ConsentApprovals (
  CnstAprvCnstId INTEGER NOT NULL REFERENCES ConsentLetters (ConsentId),
  CnstAprvStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  CnstAprvDesc TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (CnstAprvCnstId, CnstAprvStdUserId)
);

INSERT INTO ConsentLetters (ConsentId, CnstShoolId, CnstTitle, CnstText, CnstDate, CnstClassId) VALUES
  (1, 1, 'اردوی علمی موزه', 'اردوی علمی کلاس های هفتم و هشتم روز پنجشنبه به موزه علوم برگزار می شود.' ||
   char(10) || 'هزینه رفت و آمد با مدرسه است.', kelvo_shamsi_today(3), '101/102'),
  (2, 1, 'جلسه مشاوره تحصیلی', 'برای دانش آموزان پایه هشتم جلسه مشاوره گروهی برگزار می شود.',
   kelvo_shamsi_today(7), '102'),
  (3, 1, 'عکس یادگاری کلاس', 'عکس یادگاری کلاس در سایت مدرسه منتشر می شود.', kelvo_shamsi_today(-5),
   '101');

INSERT INTO ConsentApprovals (CnstAprvCnstId, CnstAprvStdUserId, CnstAprvDesc) VALUES
  (3, 1003, ''),
  (1, 1011, 'فرزندم دارو مصرف می کند.');
