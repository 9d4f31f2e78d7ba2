-- Fees, payments and pre-registration of the demo school. Cheque dates are
-- relative to the day the database is built, so that one cheque always falls
-- due within the next three days and the parent's notice has something to say.

-- One fee of a student in a year; takfif is text, as the service sends it.
CREATE TABLE FinanceFees (
  FinId INTEGER PRIMARY KEY,
  FinStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  FinSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  FinYear TEXT NOT NULL,
  FinPaymentKindName TEXT NOT NULL,
  FinAmount INTEGER NOT NULL,
  FinPaid INTEGER NOT NULL DEFAULT 0,
  takfif TEXT NOT NULL DEFAULT '0'
);

-- FinPaymentType: 1 receipt, 2 card transfer, 3 card terminal, 4 cash,
-- 5 cheque, 6 online. The cheque columns are empty for the others.
CREATE TABLE FinancePayments (
  FinPayId INTEGER PRIMARY KEY,
  FinStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  FinSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  FinYear TEXT NOT NULL,
  FinPaymentType INTEGER NOT NULL,
  FinLocalDate INTEGER NOT NULL,
  FinAmount INTEGER NOT NULL,
  FinChBkDeadLineDate INTEGER,
  FinChBkBankName TEXT NOT NULL DEFAULT '',
  FinChBkStatus TEXT NOT NULL DEFAULT ''
);

INSERT INTO FinanceFees (FinId, FinStdUserId, FinSchlId, FinYear, FinPaymentKindName, FinAmount,
                         FinPaid, takfif) VALUES
  -- Sara: tuition in instalments, part paid; services paid in full; a trip unpaid.
  (1, 1003, 1, '1398', 'شهریه تحصیلی', 48000000, 30000000, '4000000'),
  (2, 1003, 1, '1398', 'سرویس مدرسه', 12500000, 12500000, '0'),
  (3, 1003, 1, '1398', 'اردوی علمی', 1750000, 0, '0'),
  (4, 1003, 1, '1398', 'کتاب و لوازم', 3200000, 3200000, ''),
  -- Amir: one fee, so his screen shows the totals alone.
  (5, 1004, 1, '1398', 'شهریه تحصیلی', 52000000, 13000000, '0');

-- Bank names stand alone: the screens write "بانک" before them.
INSERT INTO FinancePayments (FinPayId, FinStdUserId, FinSchlId, FinYear, FinPaymentType,
                             FinLocalDate, FinAmount, FinChBkDeadLineDate, FinChBkBankName,
                             FinChBkStatus) VALUES
  (1, 1003, 1, '1398', 1, kelvo_shamsi_today(-120), 10000000, NULL, '', ''),
  (2, 1003, 1, '1398', 2, kelvo_shamsi_today(-90), 12500000, NULL, '', ''),
  (3, 1003, 1, '1398', 5, kelvo_shamsi_today(-60), 10000000, kelvo_shamsi_today(-30),
   'ملت', 'وصول شده'),
  (4, 1003, 1, '1398', 5, kelvo_shamsi_today(-60), 10000000, kelvo_shamsi_today(2),
   'ملی', 'در انتظار وصول'),
  (5, 1003, 1, '1398', 4, kelvo_shamsi_today(-45), 3200000, NULL, '', ''),
  (6, 1003, 1, '1398', 6, kelvo_shamsi_today(-10), 10000000, NULL, '', ''),
  (7, 1004, 1, '1398', 5, kelvo_shamsi_today(-20), 13000000, kelvo_shamsi_today(40),
   'صادرات', ''),
  (8, 1004, 1, '1398', 5, kelvo_shamsi_today(-20), 13000000, kelvo_shamsi_today(1), 'تجارت', '');

-- The grades a child may be registered for next year.
CREATE TABLE EnrolLevels (
  ClassLev INTEGER PRIMARY KEY,
  Classlevel TEXT NOT NULL
);
INSERT INTO EnrolLevels (ClassLev, Classlevel) VALUES
  (7, 'پایه هفتم'), (8, 'پایه هشتم'), (9, 'پایه نهم'), (10, 'پایه دهم');

-- The school's registration terms, shown at step 4.
CREATE TABLE EnrolTerms (
  SchlId INTEGER PRIMARY KEY REFERENCES Schools (SchlId),
  StdRgstStr TEXT NOT NULL
);
INSERT INTO EnrolTerms (SchlId, StdRgstStr) VALUES
  (1, 'اولیای گرامی، با تکمیل این فرم موافقت خود را با آیین نامه انضباطی و آموزشی مدرسه اعلام می کنید.' || char(10) ||
      'ثبت نام قطعی پس از بررسی مدارک و فیش واریزی انجام می شود.' || char(10) ||
      'مبلغ پیش ثبت نام در صورت انصراف تا پایان خرداد بازگردانده می شود.');

-- A pre-registration: StdRgsStdId is the child's StdId, -1 for a new child.
CREATE TABLE PreRegistrations (
  StdRgsId INTEGER PRIMARY KEY,
  ParentUserId INTEGER NOT NULL REFERENCES Users (UserId),
  StdRgsStdId INTEGER NOT NULL DEFAULT -1,
  StdRgsSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  StdRgsFName TEXT NOT NULL DEFAULT '',
  StdRgsLName TEXT NOT NULL DEFAULT '',
  StdRgsNCode TEXT NOT NULL DEFAULT '',
  StdRgsBrthDate TEXT NOT NULL DEFAULT '',
  StdRgsBloodType TEXT NOT NULL DEFAULT '',
  StdRgsSerialNmbr TEXT NOT NULL DEFAULT '',
  StdRgsPreSchlName TEXT NOT NULL DEFAULT '',
  StdRgsAddrs TEXT NOT NULL DEFAULT '',
  StdRgsHomeTell TEXT NOT NULL DEFAULT '',
  StdRgsLevel TEXT NOT NULL DEFAULT '',
  StdRgsFthrFName TEXT, StdRgsFthrNCode TEXT, StdRgsFthrEduDgr TEXT, StdRgsFthrJob TEXT,
  StdRgsFthrMobTell TEXT, StdRgsFthrBime TEXT, StdRgsFthrJobTell TEXT, StdRgsFthrJobAddr TEXT,
  StdRgsMthrFName TEXT, StdRgsMthrLName TEXT, StdRgsMthrEduDgr TEXT, StdRgsMthrJob TEXT,
  StdRgsMthrMobTell TEXT, StdRgsMthrBime TEXT, StdRgsMthrJobTell TEXT, StdRgsMthrJobAddr TEXT,
  StdRgsMthrNCode TEXT,
  StdRgsTermsAccepted INTEGER NOT NULL DEFAULT 0,
  StdRgsFishNum TEXT NOT NULL DEFAULT '',
  StdRgsFishDate TEXT NOT NULL DEFAULT '',
  StdRgsFishUrl TEXT NOT NULL DEFAULT ''
);

-- Sara is pre-registered with every step done and a receipt picture; Amir is
-- not yet; a new child, Nika, has only her own data saved.
INSERT INTO PreRegistrations (StdRgsId, ParentUserId, StdRgsStdId, StdRgsSchlId, StdRgsFName,
  StdRgsLName, StdRgsNCode, StdRgsBrthDate, StdRgsBloodType, StdRgsSerialNmbr, StdRgsPreSchlName,
  StdRgsAddrs, StdRgsHomeTell, StdRgsLevel, StdRgsFthrFName, StdRgsFthrNCode, StdRgsFthrEduDgr,
  StdRgsFthrJob, StdRgsFthrMobTell, StdRgsFthrBime, StdRgsFthrJobTell, StdRgsFthrJobAddr,
  StdRgsMthrFName, StdRgsMthrLName, StdRgsMthrEduDgr, StdRgsMthrJob, StdRgsMthrMobTell,
  StdRgsMthrBime, StdRgsMthrJobTell, StdRgsMthrJobAddr, StdRgsMthrNCode, StdRgsTermsAccepted,
  StdRgsFishNum, StdRgsFishDate, StdRgsFishUrl) VALUES
  (1, 1002, 5001, 1, 'سارا', 'رضایی', '0012345678', '13920315', '3', 'ب/12 345678',
   'دبستان فردوسی', 'تهران، خیابان آزادی، کوچه ۱۲، پلاک ۴', '02144556677', '8',
   'علی', '0023456789', 'کارشناسی', 'مهندس', '09121112233', 'تامین اجتماعی', '02188776655',
   'تهران، میدان ونک',
   'مریم', 'احمدی', 'کارشناسی ارشد', 'معلم', '09124445566', 'تامین اجتماعی', '02166554433',
   'تهران، خیابان ولیعصر', '0034567890', 1, '784512', kelvo_shamsi_today(-5), 'Fish-demo.png'),
  (2, 1002, -1, 1, 'نیکا', 'رضایی', '0045678901', '', '1', '', '', '', '', '7',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, '', '', '');
