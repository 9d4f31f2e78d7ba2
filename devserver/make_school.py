#!/usr/bin/env python3
"""A school of real size over the demo school, for measuring screens with the
amounts a real school holds.

    devserver/make_school.py --scale 1 --out DIR [--seed 1405] [--db DIR/kelvo.db]

writes DIR/seed: the demo's own seed files, untouched, and one more file,
99-school-size.sql, that adds rows to them (the demo's rows keep their ids and
contents, so whatever points at them still holds). With --db it also builds
that database with kelvo-devserver (KELVO_DEVSERVER_BIN, or the build's).
`KELVO_DEMO_SCALE=1 devserver/demo.sh start` does both for the demo servers.

At scale 1 the layer holds, for teacher 1001, parent 1002 and their student
1003 (class 101, "هفتم الف"):
  - 45 students in class 101 (the two of the demo and 43 more);
  - 202 homework items of class 101, from a school year ago to weeks ahead;
  - 303 announcements of school 1 for every audience;
  - 204 exams of teacher 1001 (class 101, some in 102), past and coming,
    three questions each, with marks for 1003 in half the past ones;
  - 101 weekly online classes of teacher 1001 for class 101;
  - 5,000 messages between teacher 1001 and parent 1002;
  - a school year of grades and absences of 1003 (and a lighter one of 1004),
    and monthly report cards for the whole class.
Other scales multiply every count (at least one of each). Texts are Persian
words drawn by a seeded generator, so the same scale and seed write the same
file. Homework, exam, grade, absence and announcement dates are Solar Hijri
yyyymmdd relative to the day the database is built (kelvo_shamsi_today), as
the demo's own; message dates are Gregorian yyyymmdd, as the chat keeps them.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LAYER_NAME = "99-school-size.sql"

TEACHER, PARENT, STUDENT, SECOND_CHILD = 1001, 1002, 1003, 1004
STUDENT_STD, SECOND_CHILD_STD = 5001, 5002
CLASS, OTHER_CLASS = 101, 102
# The demo's courses of teacher 1001 in class 101 and 102, and 1008's in 101.
TEACHER_COURSES = (201, 202)
OTHER_CLASS_COURSE = 203
CLASS_COURSES = (201, 202, 206)
CLASS_DEMO_STUDENTS = 2  # 1003 and 1011

# Counts at scale 1.
STUDENTS_IN_CLASS = 45
HOMEWORK = 202
ANNOUNCEMENTS = 303
EXAMS = 204
ONLINE_CLASSES = 101
MESSAGES = 5000
GRADES = 460
ABSENCES = 40
SCHOOL_DAYS = 270  # how far back the school year's rows reach
REPORT_MONTHS = 9  # مهر .. خرداد

FIRST_NAMES = ["علی", "محمد", "حسین", "رضا", "مهدی", "امیر", "سارا", "زهرا", "فاطمه", "مریم",
               "نرگس", "پریسا", "کیان", "آرش", "نازنین", "یاسمن", "هستی", "بردیا", "ریحانه",
               "پارسا", "محدثه", "سینا", "الهام", "کوثر", "آیدا", "نیما", "هانیه", "طاها"]
LAST_NAMES = ["احمدی", "محمدی", "حسینی", "رضایی", "کریمی", "موسوی", "جعفری", "صادقی",
              "قاسمی", "نوری", "کاظمی", "رحیمی", "اکبری", "عباسی", "تهرانی", "شریفی",
              "یزدانی", "فرهادی", "مرادی", "نجفی", "سلیمانی", "باقری", "ابراهیمی", "زمانی"]
WORDS = ("درس تمرین کلاس مدرسه کتاب فصل صفحه پرسش پاسخ آزمون نمره دانش آموز معلم "
         "والدین جلسه برنامه هفته روز فردا امروز ساعت حل کنید بنویسید بخوانید "
         "مطالعه مرور گزارش آزمایش شکل جدول معادله کسر عدد مساحت شعر انشا داستان "
         "لطفا حتما همراه دفتر خودکار ورزش حیاط کتابخانه اردو مسابقه جشن تعطیلی "
         "سرویس حضور غیبت تاخیر تشویق پروژه گروهی ارائه نقشه طبیعت آب هوا بهار "
         "پاییز زمستان سلامت مهربانی نظم دقت کوشش موفقیت").split()
HOMEWORK_TOPICS = ["تمرین‌های فصل", "حل مسئله", "گزارش آزمایش", "خلاصه درس", "پروژه",
                   "انشا", "حفظ شعر", "جدول", "پرسش‌های پایان فصل", "تحقیق"]
EXAM_TOPICS = ["آزمون فصل", "آزمونک", "آزمون میان‌ترم", "آزمون مرور", "آزمون کلاسی"]
ANNOUNCEMENT_TOPICS = ["جلسه", "اردو", "مسابقه", "جشن", "تعطیلی", "برنامه", "یادآوری",
                       "اطلاعیه", "نمایشگاه", "کارگاه"]
ONLINE_TOPICS = ["ریاضی - حل تمرین", "علوم - پرسش و پاسخ", "رفع اشکال", "مرور فصل",
                 "کلاس جبرانی", "کارگاه آزمایش"]
EXTRA_COURSES = ["عربی", "زبان انگلیسی", "مطالعات اجتماعی", "قرآن", "هنر", "تربیت بدنی",
                 "کار و فناوری"]
PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")


def scaled(count, scale):
    return max(1, round(count * scale))


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def today(days):
    return "kelvo_shamsi_today(%d)" % days


def gregorian(days):
    return "strftime('%%Y%%m%%d', 'now', '%+d days')" % days


def values(rows):
    return ",\n".join("  (" + ", ".join(str(v) for v in row) + ")" for row in rows)


def insert(table, columns, rows, verb="INSERT"):
    if not rows:
        return ""
    return "%s INTO %s (%s) VALUES\n%s;\n\n" % (verb, table, ", ".join(columns), values(rows))


class Writer:
    """The layer's statements, drawn from one seeded generator in a fixed order."""

    def __init__(self, scale, seed):
        self.scale = scale
        self.random = random.Random(seed)
        self.parts = []

    def sentence(self, low=6, high=16):
        words = self.random.choices(WORDS, k=self.random.randint(low, high))
        return " ".join(words) + "."

    def text(self, lines=2):
        return "\n".join(self.sentence() for _ in range(self.random.randint(1, lines)))

    def number(self, value):
        return str(value).translate(PERSIAN_DIGITS)

    def add(self, comment, statements):
        self.parts.append("-- " + comment + "\n" + statements)

    def students(self):
        count = max(0, scaled(STUDENTS_IN_CLASS, self.scale) - CLASS_DEMO_STUDENTS)
        rows, logins, students = [], [], []
        for i in range(count):
            user, name = 20001 + i, "31%08d" % (i + 1)
            logins.append((sql_text(name),))
            rows.append((user, sql_text(name), 3, 1, sql_text(self.random.choice(FIRST_NAMES)),
                         sql_text(self.random.choice(LAST_NAMES)), sql_text("m1.png"), 1,
                         self.random.randint(0, 60)))
            students.append((25001 + i, user, CLASS, "NULL", sql_text(self.random.choice(FIRST_NAMES))))
        self.class_students = [STUDENT, 1011] + [r[0] for r in rows]
        self.add("%d more students in class %d; their password is \"student\"." % (count, CLASS),
                 "CREATE TEMP TABLE ScaleLogins (UserName TEXT PRIMARY KEY);\n" +
                 insert("ScaleLogins", ["UserName"], logins) +
                 "INSERT INTO Logins (UserName, PassHash)\n"
                 "  SELECT UserName, (SELECT kelvo_password('student')) FROM ScaleLogins;\n"
                 "DROP TABLE ScaleLogins;\n\n" +
                 insert("Users", ["UserId", "UserName", "UserRol", "UserSchlId", "UserSname",
                                  "UserLname", "UserPic", "UserRgstFlag", "UserLoginCount"], rows) +
                 insert("Students", ["StdId", "StdUserId", "StdClassId", "StdParentId",
                                     "StdFathername"], students))

    def courses(self):
        # A real class has a dozen courses; the others' teacher is 1008.
        rows = [(2101 + i, CLASS, 1008, sql_text(name)) for i, name in enumerate(EXTRA_COURSES)]
        self.all_class_courses = list(CLASS_COURSES) + [r[0] for r in rows]
        self.add("The rest of class %d's courses." % CLASS,
                 insert("Courses", ["CrsId", "CrsClassId", "CrsTeacherId", "CrsName"], rows))

    def homework(self):
        rows = []
        for i in range(scaled(HOMEWORK, self.scale)):
            course = CLASS_COURSES[i % len(CLASS_COURSES)]
            teacher = 1008 if course == 206 else TEACHER
            topic = "%s %s" % (self.random.choice(HOMEWORK_TOPICS), self.number(i % 12 + 1))
            link = sql_text("Attach-demo.pdf" if self.random.random() < 0.15 else "")
            rows.append((30001 + i, teacher, CLASS, course, sql_text(topic), sql_text(self.text(3)),
                         link, today(self.random.randint(-SCHOOL_DAYS, 40))))
        self.add("Homework of class %d over the school year." % CLASS,
                 insert("Homework", ["HomerkId", "HomwrkTeachId", "HomwrkClassId", "HomwrkCrsId",
                                     "HomwrkTopic", "HomwrkText", "HomwrkFileLink", "HomwrkDate"],
                        rows))

    def announcements(self):
        rows = []
        for i in range(scaled(ANNOUNCEMENTS, self.scale)):
            title = "%s %s" % (self.random.choice(ANNOUNCEMENT_TOPICS), self.sentence(2, 4)[:-1])
            image = sql_text("Event-sport.png" if self.random.random() < 0.1 else "")
            rows.append((10001 + i, 1, sql_text(title), sql_text(self.text(4)),
                         today(-self.random.randint(0, SCHOOL_DAYS)), image,
                         self.random.choice((0, 0, 1, 2, 3, 5))))
        self.add("Announcements of school 1 for every audience.",
                 insert("ReleaseNotices", ["RLId", "RLSchlId", "RLtitle", "RLtext", "RLdate",
                                           "RLImg", "RLtype"], rows))

    def exams(self):
        exams, questions, places, results = [], [], [], []
        count = scaled(EXAMS, self.scale)
        for i in range(count):
            exam = 70001 + i
            in_other = i % 6 == 5
            klass, course = ((OTHER_CLASS, OTHER_CLASS_COURSE) if in_other
                             else (CLASS, TEACHER_COURSES[i % 2]))
            start = self.random.randint(-SCHOOL_DAYS, 60)
            length = self.random.choice((20, 30, 45, 60, 90))
            title = "%s %s" % (self.random.choice(EXAM_TOPICS), self.number(i % 9 + 1))
            exams.append((exam, TEACHER, klass, course, sql_text(title), today(start),
                          today(start + self.random.choice((0, 0, 1))), "'080000'", "'120000'",
                          length, 0, 0, 0, 0, 1, 0 if i % 17 == 16 else 1, 20, 0, "''"))
            for q in range(3):
                question = 80001 + i * 3 + q
                answers = [sql_text(self.sentence(1, 3)[:-1]) for _ in range(4)]
                questions.append((question, course, TEACHER, sql_text(self.sentence(6, 12)[:-1] + "؟"),
                                  *answers, self.random.randint(1, 4)))
                places.append((question, exam, question, 1))
            if klass == CLASS and start < -1 and self.random.random() < 0.5:
                right = self.random.randint(0, 3)
                results.append((exam, STUDENT, round(20 * right / 3, 2), 3, right, 3 - right))
        self.add("Exams of teacher %d, past and coming, with marks of %d." % (TEACHER, STUDENT),
                 insert("Exams", ["ExmId", "ExmTeachId", "ExmClassId", "ExmCrsId", "ExmTitle",
                                  "ExmStartDate", "ExmEndDate", "ExmStartTime", "ExmStopTime",
                                  "ExmTime", "ExamType", "ExamNegativeFlag", "ExamRandom",
                                  "ExamTrnsftoGrad", "ExamShowResult", "ExamShowFlag",
                                  "ExamForcebleGrad", "ExamOptionalGrad", "ExamPDFfile"], exams) +
                 insert("Questions", ["Qstid", "QstCrsId", "QstTchId", "QstText", "QstAnsw1",
                                      "QstAnsw2", "QstAnsw3", "QstAnsw4", "QstCorrectAnsw"], questions) +
                 insert("ExamQuestions", ["ExmQstId", "ExmQstExmId", "ExmQstQstId",
                                          "ExmQstForcibleFlag"], places) +
                 insert("ExamResults", ["ExrExmId", "ExrStdUserId", "StdMark", "StdExmQuestionCount",
                                        "StdExmCorectCount", "StdExmwrongCount"], results))

    def online_classes(self):
        classes, parts = [], []
        for i in range(scaled(ONLINE_CLASSES, self.scale)):
            online = 1001 + i
            course = TEACHER_COURSES[i % 2]
            classes.append((online, 1, sql_text("%s %s" % (self.random.choice(ONLINE_TOPICS),
                                                            self.number(i + 1))),
                            i % 7 + 1, self.random.choice((800, 930, 1100, 1400, 1600, 1830)),
                            self.random.choice((30, 45, 60, 90)), today(-self.random.randint(0, 60)),
                            today(self.random.randint(30, 150)), TEACHER))
            parts.append((online, CLASS, course))
        self.add("Weekly online classes of teacher %d for class %d." % (TEACHER, CLASS),
                 insert("OnlineClasses", ["OnlClssId", "OnlClssSchlId", "OnlClssTitle",
                                          "OnlClssStartDay", "OnlClssStartTime", "OnlClssDuration",
                                          "OnlClssStartDate", "OnlClssStopDate",
                                          "OnlClssTeacherId"], classes) +
                 insert("OnlineClassParts", ["OnlClssId", "OnlClssClassId", "CrsId"], parts))

    def messages(self):
        count = scaled(MESSAGES, self.scale)
        # Oldest first, in bursts on some days and none on others, all read
        # but the last.
        days, day = [], -SCHOOL_DAYS
        for _ in range(count):
            if self.random.random() < 0.04:
                day = min(-1, day + self.random.randint(1, 3))
            days.append(day)
        rows = []
        for i, (day, second) in enumerate(sorted(
                (day, self.random.randint(7 * 3600, 22 * 3600 - 1)) for day in days)):
            sender, receiver = (TEACHER, PARENT) if self.random.random() < 0.5 else (PARENT, TEACHER)
            is_file = self.random.random() < 0.03
            text = "" if is_file else self.sentence(2, 24)
            time = "'%02d%02d%02d'" % (second // 3600, second // 60 % 60, second % 60)
            last = i == count - 1
            rows.append((sender, receiver, int(is_file), sql_text(text),
                         sql_text("Attach-demo.pdf" if is_file else ""), 0 if last else 1,
                         gregorian(day), time, 0 if last else 1))
        self.add("A conversation of %d messages between teacher %d and parent %d." %
                 (count, TEACHER, PARENT),
                 insert("Messages", ["MsgSenderId", "MsgReceiverId", "MsgType", "MsgText",
                                     "MsgFileLink", "MsgStatuse", "MsgDate", "MsgTime", "MsgPoll"],
                        rows) +
                 "UPDATE Badges SET BgMessage = (SELECT COUNT(*) FROM Messages m\n"
                 "  WHERE m.MsgReceiverId = Badges.UserId AND m.MsgStatuse = 0);\n\n")

    def grades(self):
        rows = []
        for student, count, klass, courses in (
                (STUDENT, scaled(GRADES, self.scale), CLASS, self.all_class_courses),
                (SECOND_CHILD, scaled(GRADES // 4, self.scale), OTHER_CLASS, (203, 204))):
            for _ in range(count):
                course = self.random.choice(courses)
                teacher = TEACHER if course in (201, 202, 203) else 1008
                kind = self.random.choice((1, 2, 14))
                value = (round(self.random.uniform(10, 20) * 4) / 4 if kind == 14
                         else self.random.randint(40, 100))
                rows.append((student, teacher, course, klass, kind, value,
                             today(-self.random.randint(0, SCHOOL_DAYS))))
        self.add("A school year of grades of %d and %d." % (STUDENT, SECOND_CHILD),
                 insert("Grades", ["GrdStdUserId", "GrdTeacherId", "GrdCrsId", "GrdClassId",
                                   "GrdType", "GrdValue", "GrdRegDate"], rows))

    def absences(self):
        statements = []
        for _ in range(scaled(ABSENCES, self.scale)):
            day = -self.random.randint(1, SCHOOL_DAYS)
            if self.random.random() < 0.2:
                statements.append("INSERT OR IGNORE INTO Absences (AbsStdId, AbsDATE, AbsSlot, AbsZang)"
                                  " VALUES (%d, %s, -1, 0);" % (STUDENT_STD, today(day)))
            else:
                statements.append(
                    "INSERT OR IGNORE INTO Absences (AbsStdId, AbsDATE, AbsSlot, AbsZang)\n"
                    "  SELECT %d, %s, TtableId, TtableZang FROM Timetable WHERE TtableClassId = %d\n"
                    "   ORDER BY TtableId LIMIT 1 OFFSET %d;" % (STUDENT_STD, today(day), CLASS,
                                                             self.random.randint(0, 15)))
        self.add("Absences of %d over the school year (a day that already holds one keeps it)."
                 % STUDENT, "\n".join(statements) + "\n\n")

    def report_cards(self):
        cards, marks = [], []
        card = 40001
        for student in self.class_students:
            # The demo's own cards of مهر and آبان stay as they are.
            first = 2 if student in (STUDENT, 1011) else 0
            for month in range(first, REPORT_MONTHS):
                cards.append((card, student, CLASS, month))
                for course in self.all_class_courses:
                    marks.append((card, course, self.random.choice((1, 2, 3, 4)),
                                  round(self.random.uniform(12, 20) * 4) / 4))
                card += 1
        self.add("Monthly report cards of class %d." % CLASS,
                 insert("Workbooks", ["WrkId", "WrkStdUserId", "WrkClassId", "WrkType"], cards) +
                 insert("WorkbookMarks", ["WrkId", "CrsId", "CrsUnit", "CrsAvg"], marks))

    def write(self):
        for part in (self.students, self.courses, self.homework, self.announcements, self.exams,
                     self.online_classes, self.messages, self.grades, self.absences,
                     self.report_cards):
            part()
        return ("-- A school of real size over the demo school (make_school.py, scale %g).\n"
                "-- Made by a program: change the program, not this file.\n\n" % self.scale
                + "".join(self.parts))


def write_seed(out, scale, seed):
    """DIR/seed: the demo's seed files and the layer. Returns its path."""
    folder = os.path.join(out, "seed")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name in sorted(os.listdir(os.path.join(HERE, "seed"))):
        if name.endswith(".sql"):
            shutil.copyfile(os.path.join(HERE, "seed", name), os.path.join(folder, name))
    layer = os.path.join(folder, LAYER_NAME)
    with open(layer + ".part", "w", encoding="utf-8") as f:
        f.write(Writer(scale, seed).write())
    os.replace(layer + ".part", layer)
    return folder


def default_server():
    build = os.environ.get("KELVO_BUILD_DIR", os.path.join(HERE, "..", "build"))
    return os.environ.get("KELVO_DEVSERVER_BIN", os.path.join(build, "devserver", "kelvo-devserver"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scale", type=float, default=1.0, help="1 is a school of real size")
    parser.add_argument("--seed", type=int, default=1405, help="the text and date generator's seed")
    parser.add_argument("--out", required=True, help="folder for seed/ (made if missing)")
    parser.add_argument("--db", help="also build this database from it")
    args = parser.parse_args()
    if args.scale <= 0:
        parser.error("--scale must be above 0")
    folder = write_seed(args.out, args.scale, args.seed)
    if args.db:
        if os.path.exists(args.db):
            os.remove(args.db)
        built = subprocess.run([default_server(), "--db", args.db, "--init-db", folder],
                               stdout=subprocess.DEVNULL)
        if built.returncode != 0:
            sys.exit("make_school: the database was not built from %s" % folder)
    print(folder)


if __name__ == "__main__":
    main()
