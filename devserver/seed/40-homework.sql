-- Homework of the demo school: what teachers set per course, and what
-- students answered. Dates are Shamsi yyyymmdd relative to the day the demo
-- database is built, so some homework is still open and some is past.

CREATE TABLE Homework (
  HomerkId INTEGER PRIMARY KEY,
  HomwrkTeachId INTEGER NOT NULL REFERENCES Users (UserId),
  HomwrkClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  HomwrkCrsId INTEGER NOT NULL REFERENCES Courses (CrsId),
  HomwrkTopic TEXT NOT NULL,
  HomwrkText TEXT NOT NULL DEFAULT '',
  HomwrkFileLink TEXT NOT NULL DEFAULT '',
  HomwrkDate INTEGER NOT NULL,
  HomwrkTime TEXT NOT NULL DEFAULT '0',
  HomwrkReadtime TEXT NOT NULL DEFAULT '0',
  HomwrkGroup TEXT NOT NULL DEFAULT '0'
);

CREATE TABLE HomeworkAnswers (
  HmwAnswId INTEGER PRIMARY KEY,
  HmwAnswHomerkId INTEGER NOT NULL REFERENCES Homework (HomerkId) ON DELETE CASCADE,
  HmwAnswStdId INTEGER NOT NULL REFERENCES Users (UserId),
  HmwAnswTextAnswer TEXT NOT NULL DEFAULT '',
  HmwAnswFile TEXT NOT NULL DEFAULT '',
  HmwAnswDate INTEGER NOT NULL,
  UNIQUE (HmwAnswHomerkId, HmwAnswStdId)
);

INSERT INTO Homework (HomerkId, HomwrkTeachId, HomwrkClassId, HomwrkCrsId, HomwrkTopic,
                      HomwrkText, HomwrkFileLink, HomwrkDate) VALUES
  (3001, 1001, 101, 201, 'تمرین‌های فصل سوم',
   'تمرین‌های ۱ تا ۵ صفحه ۴۲ را حل کنید.' || char(10) ||
   'راه‌حل‌ها را کامل بنویسید، نه فقط جواب آخر.',
   'Hmw-1001-riazi.pdf', kelvo_shamsi_today(5)),
  (3002, 1001, 101, 201, 'کسرها و اعشار',
   'جدول صفحه ۳۸ را کامل کنید.', '', kelvo_shamsi_today(-3)),
  (3003, 1001, 101, 202, 'گزارش آزمایش',
   'گزارش آزمایش «ذوب یخ» را با شکل بنویسید.' || char(10) || 'دما را هر دو دقیقه ثبت کنید.',
   'Attach-demo.pdf', kelvo_shamsi_today(2)),
  (3004, 1001, 102, 203, 'معادله‌های خطی',
   'پنج معادله‌ی صفحه ۶۰ را حل کنید.', '', kelvo_shamsi_today(4)),
  (3005, 1008, 101, 206, 'انشا: بهار',
   'یک انشای یک صفحه‌ای درباره‌ی بهار بنویسید.', '', kelvo_shamsi_today(7)),
  (3006, 1008, 102, 204, 'حفظ شعر',
   'شعر درس دوم را حفظ کنید و معنی آن را بنویسید.', '', kelvo_shamsi_today(-10));

INSERT INTO HomeworkAnswers (HmwAnswId, HmwAnswHomerkId, HmwAnswStdId, HmwAnswTextAnswer,
                             HmwAnswFile, HmwAnswDate) VALUES
  (4001, 3001, 1011, 'تمرین‌ها را حل کردم.' || char(10) || 'فایل پاسخ پیوست است.',
   'Hmw-1003-answer.txt', kelvo_shamsi_today(-1)),
  (4002, 3002, 1003, 'جدول کامل شد.', '', kelvo_shamsi_today(-4)),
  (4003, 3006, 1004, 'شعر را حفظ کردم.', '', kelvo_shamsi_today(-11)),
  (4004, 3003, 1003, 'گزارش را نوشتم؛ شکل را فردا می‌آورم.', '', kelvo_shamsi_today(0));
