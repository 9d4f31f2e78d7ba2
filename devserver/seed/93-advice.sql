-- Advice tickets: the school's advice topics and the questions parents and
-- students ask the counsellor. The counsellor answers outside the client;
-- the client reads only whether a ticket is answered (AdvcTcktShowFlg, any
-- non-zero value).

CREATE TABLE AdviceTopics (
  AdvcTpcId INTEGER PRIMARY KEY,
  AdvcTpcSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  AdvcTpcTitle TEXT NOT NULL
);

CREATE TABLE AdviceTickets (
  AdvcTcktId INTEGER PRIMARY KEY,
  AdvcTcktUserId INTEGER NOT NULL REFERENCES Users (UserId),
  AdvcTcktQstTopic INTEGER NOT NULL REFERENCES AdviceTopics (AdvcTpcId),
  AdvcTcktQstTxt TEXT NOT NULL,
  AdvcTcktDate INTEGER NOT NULL,
  AdvcTcktShowFlg INTEGER NOT NULL DEFAULT 0,
  AdvcTcktAnsTxt TEXT NOT NULL DEFAULT '',
  AdvcTcktAnsUserId INTEGER REFERENCES Users (UserId)
);

-- A title with a comma, quotes and parentheses: it reaches the form's label
-- only by the topic's id.
INSERT INTO AdviceTopics (AdvcTpcId, AdvcTpcSchlId, AdvcTpcTitle) VALUES
  (1, 1, 'تحصیلی و برنامه ریزی درسی'),
  (2, 1, 'تربیتی و رفتاری'),
  (3, 1, 'انتخاب رشته، "هدایت تحصیلی" (پایه نهم)'),
  (4, 1, 'خانواده و ارتباط با فرزند');

-- The parent and the first student each have an open and an answered
-- ticket; the manager (1005) answered. 1004 has asked nothing yet.
INSERT INTO AdviceTickets (AdvcTcktId, AdvcTcktUserId, AdvcTcktQstTopic, AdvcTcktQstTxt,
                           AdvcTcktDate, AdvcTcktShowFlg, AdvcTcktAnsTxt, AdvcTcktAnsUserId) VALUES
  (1, 1002, 4, 'فرزندم بعد از مدرسه زمان زیادی با گوشی می گذراند. چطور محدودش کنم؟',
   kelvo_shamsi_today(-12), 1, 'برای استفاده از گوشی با هم برنامه روزانه بنویسید.', 1005),
  (2, 1002, 1, 'برای امتحانات نوبت دوم سارا چه برنامه ای پیشنهاد می کنید؟',
   kelvo_shamsi_today(-2), 0, '', NULL),
  (3, 1003, 3, 'بین رشته تجربی و ریاضی مردد هستم. به هر دو علاقه دارم ولی نمره های ریاضی ام'
   || ' بهتر است و خانواده ام تجربی را ترجیح می دهند.' || char(10) || 'چه آزمونی کمکم می کند؟',
   kelvo_shamsi_today(-20), 2, 'آزمون رغبت سنجی در دفتر مشاوره برگزار می شود.', 1005),
  (4, 1003, 2, 'در کلاس تمرکز ندارم و زود خسته می شوم.', kelvo_shamsi_today(-1), 0, '', NULL);
