-- Announcements of the school's management. RLtype is the audience: 0 every
-- role, 1 teachers, 2 parents, 3 students, 5 bus drivers; managers and
-- deputies see them all. RLdate is the Solar Hijri date as yyyymmdd.
CREATE TABLE ReleaseNotices (
  RLId INTEGER PRIMARY KEY,
  RLSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  RLtitle TEXT NOT NULL,
  RLtext TEXT NOT NULL,
  RLdate INTEGER NOT NULL,
  RLImg TEXT NOT NULL DEFAULT '',
  RLtype INTEGER NOT NULL DEFAULT 0
);

INSERT INTO ReleaseNotices (RLId, RLSchlId, RLtitle, RLtext, RLdate, RLImg, RLtype) VALUES
  (1, 1, 'جشنواره ورزشی پاییز',
   'جشنواره ورزشی مدرسه روز پنجشنبه برگزار می شود.' || char(10) ||
   'همه دانش آموزان با لباس ورزشی در حیاط مدرسه حاضر شوند.',
   14050918, 'Event-sport.png', 0),
  (2, 1, 'جلسه شورای دبیران',
   'جلسه شورای دبیران روز دوشنبه ساعت ۱۴ در دفتر مدرسه برگزار می شود.' || char(10) ||
   'دستور جلسه پیوست است.',
   14050915, 'Attach-demo.pdf', 1),
  (3, 1, 'جلسه اولیا و مربیان',
   'والدین گرامی، جلسه "اولیا و مربیان" روز چهارشنبه ساعت ۱۷ برگزار می شود.' || char(10) ||
   'برنامه جلسه: https://kelvo.example/meeting?day=4&hour=17' || char(10) ||
   'حضور یکی از والدین (پدر یا مادر) الزامی است.',
   14050912, '', 2),
  (4, 1, 'مسابقه کتابخوانی',
   'دانش آموزان عزیز، مهلت تحویل خلاصه کتاب تا پایان آذر است.',
   14050910, '', 3),
  (5, 1, 'تغییر مسیر سرویس ها',
   'رانندگان محترم، از شنبه مسیر شماره ۲ از خیابان بهار می گذرد.',
   14050908, '', 5),
  (6, 1, 'آیین نامه انضباطی و آموزشی سال تحصیلی',
   'به اطلاع همه خانواده ها می رساند که آیین نامه کامل سال تحصیلی در ادامه آمده است.' || char(10) ||
   'متن کامل در پایگاه مدرسه: https://kelvo.example/rules و پرسش های رایج: www.kelvo.example/faq' ||
   char(10) || char(10) ||
   replace(hex(zeroblob(9)), '00',
     'بند: حضور به موقع دانش آموزان در کلاس ها از ساعت هفت و چهل و پنج دقیقه الزامی است و ' ||
     'تاخیر بیش از سه بار در ماه به اطلاع والدین می رسد. استفاده از تلفن همراه در کلاس مجاز نیست ' ||
     'مگر با اجازه معلم. رعایت پوشش مدرسه، نظم و احترام به همکلاسی ها و کارکنان از وظایف هر ' ||
     'دانش آموز است. تکالیف باید در موعد مقرر از طریق همین سامانه ارسال شوند و ' ||
     'نمرات هر ماه در کارنامه ماهانه ثبت می شوند.' || char(10)) ||
   'با سپاس، مدیریت مدرسه',
   14050905, '', 0),
  (7, 3, 'آغاز ثبت نام کلاس های تابستانی',
   'ثبت نام کلاس های تابستانی از هفته آینده آغاز می شود.',
   14050901, '', 0);
