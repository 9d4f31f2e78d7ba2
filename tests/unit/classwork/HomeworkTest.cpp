// Homework for each role against a real form, the loopback API server and a
// recording page: the lists, the forms, saving and deleting, answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "classwork/Homework.h"
#include "screens/CourseChoice.h"
#include "screens/Selection.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::Contains;

// ---- builders ----

TEST(HomeworkDates, MaskWeekdayAndDaysLeft) {
  // An empty today picks HomeworkDateText, which only formats the date. Any other today picks
  // DeliveryDateText, which adds the weekday and how many days are left.
  struct Case {
    std::string date, today, shown;
  };
  const Case cases[] = {
      {"14020715", "", "1402/07/15"},
      {"abc", "", "0000/00/00"},
      {"", "", "0000/00/00"},
      // 1402/07/15 was a Saturday (7 October 2023).
      {"14020715", "1402/07/10", "شنبه 1402/07/15 (5 روز مانده)"},
      {"14020715", "1402/07/15", "شنبه 1402/07/15 (امروز)"},
      {"14020715", "1402/08/01", "شنبه 1402/07/15 (گذشته)"},
      // Across the year's end: 1402/12/29 to 1403/01/02 is two days (Esfand 1402 has 29).
      {"14030102", "1402/12/29", "پنجشنبه 1403/01/02 (2 روز مانده)"},
  };
  for (const auto& c : cases) {
    const std::string got =
        c.today.empty() ? HomeworkDateText(c.date) : DeliveryDateText(c.date, c.today);
    EXPECT_EQ(got, c.shown) << c.date << " " << c.today;
  }
  // The slashes are removed and Persian digits become ASCII, giving the compact form the server
  // expects.
  EXPECT_EQ(DateForServer("۱۴۰۲/۰۷/۱۵"), "14020715");
  EXPECT_EQ(DateForServer("1402/07/15"), "14020715");
}

TEST(HomeworkCards, TeacherAndStaffSeeTheirOwnButtonsAndTextIsEscaped) {
  THomeworkRow row{
      "42", "<img src=x onerror=alert(1)>", "line 1\r\nline 2 <b>", "14020715", "  ", "Ali <Rad>"};
  // Passing true draws the teacher's card, with delete, edit and results buttons and no teacher
  // label.
  const std::string teacher = CreateAccordionHomeworkLi(row, true, {}, "").Str();
  EXPECT_TRUE(Has(teacher, ">حذف<"));
  EXPECT_TRUE(Has(teacher, ">ویرایش<"));
  EXPECT_TRUE(Has(teacher, ">نتایج<"));
  EXPECT_FALSE(Has(teacher, "دبیر"));
  EXPECT_FALSE(Has(teacher, "<img"));
  EXPECT_FALSE(Has(teacher, "<b>"));
  // CR LF in the text becomes a single <br>, while markup in the topic and the text stays escaped.
  EXPECT_TRUE(Has(teacher, "line 1<br>line 2"));
  // A blank file name is no attachment.
  EXPECT_FALSE(Has(teacher, "HmwFile-42"));

  row.FileLink = "a.pdf";
  const std::string staff = CreateAccordionHomeworkLi(row, false, {}, "").Str();
  // The staff card (false) names the teacher, escaped, and offers the answers button instead of
  // edit.
  EXPECT_TRUE(Has(staff, "دبیر: Ali &lt;Rad&gt;"));
  EXPECT_TRUE(Has(staff, ">پاسخ دانش آموزان<"));
  EXPECT_FALSE(Has(staff, "EditHomework"));
  EXPECT_TRUE(Has(staff, "HmwFile-42"));
  EXPECT_THAT(CommandsIn(staff), Contains("AttachedFiles(\"a.pdf\")"));
  EXPECT_TRUE(Has(staff, "دانلود فایل"));
  // When the given predicate answers true for the file, the label switches from the download
  // wording to the view wording.
  EXPECT_TRUE(Has(CreateAccordionHomeworkLi(
                      row, false, [](const std::string&) { return true; }, "")
                      .Str(),
                  "مشاهده فایل"));
}

TEST(HomeworkCards, EditFormKeepsLineBreaksAndTheWholeText) {
  const std::string longText = std::string(5000, 'x') + "\r\nend, \"quoted\" 'single'";
  THomeworkRow row{"7", "T", longText, "14020715", "f.pdf", ""};
  const std::string form = CreateEditHomework(row, "1402/07/01");
  // All 5000 characters survive. CR LF becomes LF inside the textarea, and both kinds of quotes
  // become entities.
  EXPECT_TRUE(Has(form, std::string(5000, 'x') + "\nend, &quot;quoted&quot; &#39;single&#39;"));
  EXPECT_TRUE(Has(form, "value=\"1402/07/15\""));
  EXPECT_TRUE(Has(form, "data-today=\"1402/07/01\""));
  // The save handler is mode 2 with the homework id.
  EXPECT_THAT(CommandsIn(form), Contains("SabtTaklif(2,7)"));
  EXPECT_TRUE(Has(form, ">f.pdf</span>"));
}

// Server and user text anywhere on the homework screens stays text, and
// every handler is a call with literal arguments.
TEST(HomeworkScreens, ServerTextNeverBecomesMarkup) {
  const std::function<std::string(const std::string&)> builders[] = {
      [](const std::string& v) {
        // Each builder gets the probe text in every text field, including the dates and today.
        return CreateAccordionHomeworkLi({"4", v, v, v, v, v}, true, {}, "1402/07/01").Str();
      },
      [](const std::string& v) {
        return CreateHomework({{"4", v, v, v, v, v}}, false, {}, v);
      },
      [](const std::string& v) { return CreateNewHomework(v, v); },
      [](const std::string& v) {
        return CreateEditHomework({"4", v, v, v, v, v}, v);
      },
      [](const std::string& v) {
        return Createparenthomework({{"4", v, v, v, v, v, v}}, true, {}, "1402/07/01");
      },
      [](const std::string& v) {
        const THomeworkAnswerRow answer{"9", v, v, v, v};
        return CreateStdHomeworkAnswerForm("5", "9", &answer);
      },
      [](const std::string& v) {
        return CreateStdHomeworkAnsweList({{"9", v, v, v, v}, {"", v, v, v, v}}, {});
      },
      [](const std::string& v) {
        TMemTable courses;
        std::string json = "_" + nlohmann::json::array({{{"CrsId", 201}, {"CrsName", v}}}).dump();
        FillTableFromJson(json, courses);
        return CreateHomeworkCourse(courses) + CreateParentHomeworkCourse(courses);
      },
  };
  for (std::size_t i = 0; i < std::size(builders); ++i)
    EXPECT_THAT(HostileFaults(builders[i]), ::testing::IsEmpty()) << "builder " << i;
  // An id that is no number never reaches a handler.
  EXPECT_TRUE(
      CreateAccordionHomeworkLi({"4);alert(1)", "t", "x", "", "", ""}, true, {}, "").Empty());
}

TEST(HomeworkAnswerList, ItemIdsNeverCollideAndEachStudentHasOneCard) {
  std::vector<THomeworkAnswerRow> rows(13);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].StudentName = "S" + std::to_string(i);
  // Each item id joins the row index and the answer id. Row 1 with answer 23 and row 12 with
  // answer 3 would both read "HmWAc123" without the dash.
  rows[1] = {"23", "a\nb", "", "14020710", "One"};
  rows[12] = {"3", "", "ans.txt", "", "Twelve"};
  const std::string html = CreateStdHomeworkAnsweList(rows, {});
  EXPECT_TRUE(Has(html, "id=\"HmWAc1-23\""));
  EXPECT_TRUE(Has(html, "id=\"HmWAc12-3\""));
  EXPECT_EQ(Count(html, "class=\"accordion-item\""), 13u);
  // Who did not answer is said in words.
  EXPECT_EQ(Count(html, "بدون پاسخ"), 11u);
  EXPECT_EQ(Count(html, "این دانش آموز پاسخی"), 11u);
  EXPECT_TRUE(Has(html, "a<br>b"));
  EXPECT_THAT(CommandsIn(html), Contains("AttachedFiles(\"ans.txt\")"));
}

TEST(HomeworkAnswerForm, ExistingAnswerShowsAsOneLineAndOffersEdit) {
  THomeworkAnswerRow answer{"9", "one\r\ntwo", "f.txt", "", ""};
  const std::string form = CreateStdHomeworkAnswerForm("5", "9", &answer);
  // CR LF collapses into a single space in the textarea, so the stored answer shows as one line.
  EXPECT_TRUE(Has(form, ">one two</textarea>"));
  // The arguments are homework 5 and stored answer 9. A new answer uses 0.
  EXPECT_THAT(CommandsIn(form), Contains("StdTaklifAnswInsert(5,9)"));
  EXPECT_TRUE(Has(form, ">ویرایش<"));
  const std::string fresh = CreateStdHomeworkAnswerForm("5", "0", nullptr);
  EXPECT_THAT(CommandsIn(fresh), Contains("StdTaklifAnswInsert(5,0)"));
  // Without a stored answer the form offers a file-name field and no attachment handler.
  EXPECT_TRUE(Has(fresh, "id=\"HomeworkFileName\""));
  EXPECT_FALSE(Has(fresh, "AttachedFiles"));
}

// ---- handlers ----

const char* kTwoHomework =
    "_[{\"HomerkId\":31,\"HomwrkTopic\":\"Fractions\",\"HomwrkText\":\"Page 3,\\n\\\"all\\\"\","
    "\"HomwrkDate\":14020715,\"HomwrkFileLink\":\"\"},"
    "{\"HomerkId\":32,\"HomwrkTopic\":\"Lab\",\"HomwrkText\":\"Report\",\"HomwrkDate\":14020720,"
    "\"HomwrkFileLink\":\"lab.pdf\"}]";

class HomeworkTest : public ScreenTest {
 protected:
  // This dereferences the form's THomework feature without a check.
  THomework& homework() { return *form.Feature<THomework>(); }
  void Teacher() {
    SignIn(1, kAll);
    WithClasses();
    // Course 201 and its name are set directly, as a course choice would, since new and edited
    // homework read them from the form.
    form.CurentCrsId = "201";
    form.CurentCrsName = "Math";
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceHomework});
  }
  // The two homework rows are loaded, so Rows() can serve edit and delete by id.
  void TeacherWithList() {
    Teacher();
    server.On("TeacherHomwork", [](const ReceivedRequest&) { return kTwoHomework; });
    homework().DrowHomework("17", 5, "201");
    Settle();
  }
};

TEST_F(HomeworkTest, TeacherGetsCoursesThenTheFirstCoursesHomework) {
  Teacher();
  server.On("teacherCourseClass", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("TeacherID"), "17");
    EXPECT_EQ(r.Field("ClassID"), "5");
    return "_[{\"CrsId\":201,\"CrsName\":\"Math\"},{\"CrsId\":202,\"CrsName\":\"Sci/Lab\"}]";
  });
  server.On("TeacherHomwork", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("Crs"), "201");
    return kTwoHomework;
  });
  homework().DrowHomeworkCourse(1, "17", 5);
  Settle();
  // The first course, 201, is used right away for the homework request and becomes CurentCrsId.
  EXPECT_EQ(Procedures(), (std::vector<std::string>{"teacherCourseClass", "TeacherHomwork"}));
  EXPECT_EQ(form.CurentCrsId, "201");
  // An option value joins id and name with "/", and the slash inside "Sci/Lab" stays part of the
  // name.
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "value=\"202/Sci/Lab\""));
  // The add button floats over the list: the list leaves room under its end.
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "class=\"kv-fab-room\" id=\"homeworkteacher\""));
  EXPECT_FALSE(Content("FirstTabFab").empty());
  const std::string list = Content("homeworkteacher");
  EXPECT_EQ(Count(list, "class=\"accordion-item\""), 2u);
  // The escaped newline in kTwoHomework becomes <br>, and its quotes become entities.
  EXPECT_TRUE(Has(list, "Page 3,<br>&quot;all&quot;"));
  ASSERT_EQ(homework().Rows().size(), 2u);
}

TEST_F(HomeworkTest, StaffSeeTheClassListWithTeacherNames) {
  SignIn(4, kAll);
  WithClasses();
  server.On("CourseListForSchool2",
            [](const ReceivedRequest&) { return "_[{\"CrsId\":201,\"CrsName\":\"Math\"}]"; });
  server.On("ClassHomwork", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("Class"), "5");
    return "_[{\"HomerkId\":31,\"HomwrkTopic\":\"F\",\"HomwrkText\":\"t\",\"HomwrkDate\":"
           "14020715,\"HomwrkFileLink\":\"\",\"UserSname\":\"Maryam\",\"UserLname\":\"A\"}]";
  });
  homework().DrowHomeworkCourse(4, "17", 5);
  Settle();
  // Staff get the school's course list and the whole class's homework, with the teacher named on
  // each card and no add button.
  EXPECT_EQ(Procedures(), (std::vector<std::string>{"CourseListForSchool2", "ClassHomwork"}));
  EXPECT_TRUE(Has(Content("homeworkteacher"), "دبیر: Maryam A"));
  EXPECT_TRUE(Content("FirstTabFab").empty());
}

TEST_F(HomeworkTest, EmptyAndFailedListsShowTheirCards) {
  Teacher();
  server.On("TeacherHomwork", [](const ReceivedRequest&) { return "_[]"; });
  homework().DrowHomework("17", 5, "201");
  Settle();
  // An empty list shows the no-homework card, while "Err" shows the problem card in the list's
  // place.
  EXPECT_TRUE(Has(Content("NewHmwCreate"), ".تکلیفی ارائه نشده است"));
  server.On("TeacherHomwork", [](const ReceivedRequest&) { return "Err"; });
  homework().DrowHomework("17", 5, "201");
  Settle();
  EXPECT_TRUE(Has(Content("homeworkteacher"), "مشکلی رخ داده"));
}

// The course lists that open the screen fail into a card in the screen,
// with a retry, for the teacher and for the parent; never a toast over an
// empty screen.
TEST_F(HomeworkTest, AFailedCourseListEndsInACardThatLoadsAgain) {
  Teacher();
  for (const char* procedure : {"teacherCourseClass", "COURSELIST"}) {
    // The page is cleared between the two procedures so each card is checked on its own. The
    // parent path is drawn with role 2 while the sign-in stays role 1.
    page.Clear();
    server.On(procedure, [](const ReceivedRequest&) { return std::string("Err"); });
    if (std::string(procedure) == "COURSELIST")
      homework().DrowparenthomeworkCourse("17", 2);
    else
      homework().DrowHomeworkCourse(1, "17", 5);
    Settle();
    const std::string card = Content("FirstTab-pagecontent");
    EXPECT_TRUE(Has(card, "مشکلی رخ داده")) << procedure;
    // The retry handler sits in an attribute, so its quoted command appears with &quot;.
    EXPECT_TRUE(Has(card, "RetryRequest&quot;")) << procedure;
    EXPECT_TRUE(Toasts().empty()) << procedure;
  }
}

TEST_F(HomeworkTest, NewHomeworkReachesTheServerWholeAndTheFormStartsAgain) {
  Teacher();
  form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/earlier-choice.pdf";
  // Opening the new form forgets a file chosen earlier, so it cannot attach itself to this
  // homework.
  homework().DrowNewHomework();
  EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), ">Math</span>"));
  server.On("HomwrkIn", [](const ReceivedRequest&) { return "OK"; });
  server.On("TeacherHomwork", [](const ReceivedRequest&) { return kTwoHomework; });
  // Commas, semicolons, the pipe, both quote kinds, a newline, Persian text and an emoji must all
  // reach HomwrkText unchanged.
  const std::string text = "a, b; (c) 100% | \"q\" 'q'\nسلام 🙂";
  Dispatch("SabteTaklif", {"Title, with comma", text, "۱۴۰۲/۰۷/۱۵"});
  const auto got = Last("HomwrkIn");
  EXPECT_EQ(got.Field("HomwrkTopic"), "Title, with comma");
  EXPECT_EQ(got.Field("HomwrkText"), text);
  EXPECT_EQ(got.Field("HomwrkDate"), "14020715");
  EXPECT_EQ(got.Field("HomwrkFileLink"), "");
  // The course and teacher come from the form's state and the sign-in, not from the dispatched
  // arguments.
  EXPECT_EQ(got.Field("CourseID"), "201");
  EXPECT_EQ(got.Field("TeachID"), "17");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
  // A saved homework reloads the course's list.
  EXPECT_EQ(Procedures().back(), "TeacherHomwork");
}

TEST_F(HomeworkTest, FailedSaveLeavesTheFormOpen) {
  Teacher();
  nav().StackPush(kPlaceHomeworkNew);
  server.On("HomwrkIn", [](const ReceivedRequest&) { return "Err"; });
  Dispatch("SabteTaklif", {"T", "D", "1402/07/15"});
  // On "Err" the new form stays on top and no popup close is called, so the user can send again.
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"دوباره تلاش کنید"});
  EXPECT_EQ(nav().Top(), kPlaceHomeworkNew);
  EXPECT_TRUE(page.CallsOf("ClosePopUpM").empty());
}

TEST_F(HomeworkTest, EditFillsTheFormFromTheWholeRowAndRefusesUnknownIds) {
  TeacherWithList();
  form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/earlier-choice.pdf";
  page.Clear();
  // 999 is not among Rows(), so no form opens and the stack is unchanged.
  Dispatch("EditHomework", {"999"});
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"دوباره تلاش کنید"});
  EXPECT_TRUE(page.CallsOf("OpenPopUpM").empty());
  EXPECT_EQ(nav().Top(), kPlaceHomework);

  Dispatch("EditHomework", {"31"});
  EXPECT_EQ(nav().Top(), kPlaceHomeworkEdit);
  EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
  const std::string edit = Content("edit-popup-pagecontent");
  // The form is filled from the stored row, with its newline kept.
  EXPECT_TRUE(Has(edit, ">Page 3,\n&quot;all&quot;</textarea>"));
  EXPECT_TRUE(Has(edit, "SabtTaklif(2,31)"));
}

TEST_F(HomeworkTest, SignOutForgetsTheListSoNoFormOpensFromIt) {
  TeacherWithList();
  // Signing out empties the rows, so 31 is refused as an unknown id.
  form.SignOutFeatures();
  page.Clear();
  Dispatch("EditHomework", {"31"});
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"دوباره تلاش کنید"});
  EXPECT_TRUE(page.CallsOf("OpenPopUpM").empty());
}

TEST_F(HomeworkTest, UpdateSendsTheAttachmentAsTheFormSays) {
  struct Case {
    std::string fileArg, sent;
  };
  // "Nil" means no file and is sent as an empty link; any other name is sent unchanged. The list
  // is redrawn for each case so both start alike.
  for (const Case& c : {Case{"Nil", ""}, Case{"lab.pdf", "lab.pdf"}}) {
    TeacherWithList();
    nav().StackPush(kPlaceHomeworkEdit);
    server.On("HomerkUpdateforAndroid", [](const ReceivedRequest&) { return "OK"; });
    Dispatch("UpdateHomeWork", {"New, title", "x\ny", "1402/08/01", "32", c.fileArg});
    const auto got = Last("HomerkUpdateforAndroid");
    EXPECT_EQ(got.Field("HomwrkFileLink"), c.sent);
    EXPECT_EQ(got.Field("HomwrkText"), "x\ny");
    EXPECT_EQ(got.Field("HomwrkDate"), "14020801");
    // Leaving the form closes the popup and draws the list again.
    EXPECT_EQ(nav().Top(), kPlaceHomework);
    EXPECT_FALSE(page.CallsOf("ClosePopUpM").empty());
  }
}

TEST_F(HomeworkTest, DeleteRemovesTheCardOnlyWhenTheServerDeletedIt) {
  struct Case {
    std::string answer;
    bool removed;
    bool dialog;
  };
  const Case cases[] = {
      {"_[{\"Msg\":\"deleted\",\"ToastFlag\":true,\"DeletedFlag\":true}]", true, false},
      {"_[{\"Msg\":\"has answers\",\"ToastFlag\":false,\"DeletedFlag\":false}]", false, true},
      {"Err", false, true},
      {"_[]", false, true},
  };
  for (const auto& c : cases) {
    TeacherWithList();
    page.Clear();
    // The lambda captures c by reference, which stays valid during the Dispatch below.
    server.On("HomeworkDeleteV2", [&c](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("HomerkId"), "31");
      EXPECT_EQ(r.Field("ClassID"), "5");
      return c.answer;
    });
    Dispatch("DeleteHomework", {"31"});
    bool emptied = false;
    for (const auto& call : page.CallsOf("JsRunSimple"))
      emptied |= call.args.at(1) == "31" && call.args.at(0).empty();
    EXPECT_EQ(emptied, c.removed) << c.answer;
    EXPECT_EQ(!Dialogs().empty(), c.dialog) << c.answer;
  }
}

TEST_F(HomeworkTest, AnswerListOpensOverTheHomework) {
  Teacher();
  server.On("HomeworkAnswerClass", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("HmwrkId"), "31");
    EXPECT_EQ(r.Field("ClassId"), "5");
    return "_[{\"HmwAnswId\":\"\",\"HmwAnswTextAnswer\":\"\",\"HmwAnswFile\":\"\",\"HmwAnswDate\":"
           "\"\",\"UserSname\":\"A\",\"UserLname\":\"B\"}]";
  });
  // An answer row with an empty id shows the no-answer text. Back returns to the homework list.
  Dispatch("StdHomwrkAnswerList", {"31"});
  EXPECT_EQ(nav().Top(), kPlaceHomeworkAnswer);
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "این دانش آموز پاسخی"));
  nav().BackFunc();
  Settle();
  EXPECT_EQ(nav().Top(), kPlaceHomework);
}

// A chosen file goes first; the homework row is saved only once the file is on
// the server, so a failed upload leaves no row naming a missing file and the
// form can be sent again.
TEST_F(HomeworkTest, FailedUploadSavesNothingAndKeepsTheChoice) {
  Teacher();
  nav().StackPush(kPlaceHomeworkNew);
  const auto path = std::filesystem::temp_directory_path() / "kelvo-homework-upload.txt";
  std::ofstream(path) << "answer";
  form.Feature<TFileTransfer>()->FileNameTemp = path.string();
  auto& files = *form.Feature<TFileTransfer>();
  files.Account.Host = "127.0.0.1";
  // Port 1 makes the upload fail.
  files.Account.Port = 1;  // nothing listens there
  server.On("HomwrkIn", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("SabteTaklif", {"T", "D", "1402/07/15"});
  // The fake clock moves on in 100 ms steps, at most 20 times, while the upload timer runs.
  for (int i = 0; i < 20 && form.Feature<TFileTransfer>()->UploadTimer.Enabled(); ++i) {
    ui.AdvanceBy(std::chrono::milliseconds(100));
    Settle();
  }
  // The upload failed, so the homework row is never sent, and the chosen path is kept for the next
  // try.
  EXPECT_TRUE(server.Received().empty());
  EXPECT_EQ(form.Feature<TFileTransfer>()->FileNameTemp, path.string());
  EXPECT_EQ(nav().Top(), kPlaceHomeworkNew);
  std::filesystem::remove(path);
}

// ---- students and parents ----

TEST_F(HomeworkTest, ParentSeesTheOpenHomeworkOfTheChosenChild) {
  SignIn(2, kAll);
  form.CurentStudentId = "31";
  server.On("COURSELIST", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("Rool"), "2");
    EXPECT_EQ(r.Field("StudentUserId"), "31");
    return "_[{\"CrsId\":201,\"CrsName\":\"Math\"}]";
  });
  server.On("StudentHomwork", [](const ReceivedRequest& r) {
    // The parent's list starts with all courses, id -1, and asks for it.
    EXPECT_EQ(r.Field("Course"), "-1");
    return "_[{\"ID\":31,\"TEXT\":\"Do <it>\",\"PIC\":\"Fractions\",\"CrsName\":\"Math\","
           "\"LINK\":\"a.pdf\",\"DATE\":14020715,\"existanswer\":0},"
           "{\"ID\":32,\"TEXT\":\"t\",\"PIC\":\"P\",\"CrsName\":\"Sci\",\"LINK\":\"\",\"DATE\":"
           "14020716,\"existanswer\":77}]";
  });
  homework().DrowparenthomeworkCourse("17", 2);
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "value=\"-1/همه دروس\""));
  const std::string cards = Content("homeworkparent");
  EXPECT_TRUE(Has(cards, ">Math</span>"));
  EXPECT_TRUE(Has(cards, "Do &lt;it&gt;"));
  // The second handler argument is 0 when existanswer is 0. A non-zero existanswer gives -1 and
  // the answered label.
  EXPECT_THAT(CommandsIn(cards), Contains("StdHomeWorkAnswer(31,0)"));
  EXPECT_THAT(CommandsIn(cards), Contains("StdHomeWorkAnswer(32,-1)"));
  EXPECT_TRUE(Has(cards, "پاسخ داده شده"));
  // Only homework 31 has a link, so one attachment handler is expected.
  EXPECT_EQ(Count(cards, "AttachedFiles&quot;"), 1u);
}

TEST_F(HomeworkTest, EmptyCourseListLeavesTheScreen) {
  SignIn(3, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceHomework});
  server.On("COURSELIST", [](const ReceivedRequest&) { return "_[]"; });
  homework().DrowparenthomeworkCourse("17", 3);
  Settle();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"لیست درسی موجود نیست!"});
  // For role 3 with no courses, a toast is shown and the screen pops back to School.
  EXPECT_EQ(nav().Top(), kPlaceSchool);
}

TEST_F(HomeworkTest, CourseChoiceSendsStudentsToTheirOwnView) {
  for (int role : {2, 3}) {
    SignIn(role, kAll);
    sections.clear();
    Dispatch("ChangeCourseValue", {"201", "Math"});
    // Both roles are sent to the student view with the signed-in id 17, their role and the chosen
    // course.
    EXPECT_EQ(sections,
              std::vector<std::string>{"Drowparenthomework(17," + std::to_string(role) + ",201)"});
  }
}

TEST_F(HomeworkTest, AnswerFormLoadsTheStoredAnswerOrSaysItFailed) {
  struct Case {
    std::string answer;
    bool formShown;
    std::string buttonArgs;
  };
  const Case cases[] = {
      {"_[{\"HmwAnswId\":9,\"HmwAnswTextAnswer\":\"mine\",\"HmwAnswFile\":\"\"}]", true,
       "StdTaklifAnswInsert(31,9)"},
      {"_[]", true, "StdTaklifAnswInsert(31,0)"},
      // A failed load must not give a form that would add a second answer.
      {"Err", false, ""},
  };
  for (const auto& c : cases) {
    SignIn(3, kAll);
    page.Clear();
    server.On("HomeworkStdAnswer", [&c](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("StdUserId"), "17");
      return c.answer;
    });
    form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/other.pdf";
    Dispatch("StdHomeWorkAnswer", {"31", "-1"});
    // Each load forgets a file chosen earlier, whatever the server answers.
    EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
    const std::string content = Content("edit-popup-pagecontent");
    EXPECT_EQ(!content.empty(), c.formShown) << c.answer;
    if (c.formShown)
      EXPECT_TRUE(Has(content, c.buttonArgs)) << c.answer;
    else
      EXPECT_EQ(Toasts().size(), 1u);
  }
}

TEST_F(HomeworkTest, AnswerIsSentForTheRightStudentAndTheCardReloadsIt) {
  struct Case {
    int role;
    std::string description, sentText, student;
  };
  // Role 3 sends "NULL" as empty text and answers as itself (17). Role 2 sends the text whole for
  // the chosen child (31).
  for (const Case& c : {Case{3, "NULL", "", "17"}, Case{2, "a, \"b\"\nc", "a, \"b\"\nc", "31"}}) {
    SignIn(c.role, kAll);
    form.CurentStudentId = "31";
    page.Clear();
    server.On("HomwrkAnswerInUp", [](const ReceivedRequest&) { return "OK"; });
    Dispatch("SabtOrEditStdTaklifAnswer", {c.description, "Nil", "0", "44"});
    const auto got = Last("HomwrkAnswerInUp");
    EXPECT_EQ(got.Field("HomwrkAnswrText"), c.sentText);
    EXPECT_EQ(got.Field("HomwrkAnswrStdId"), c.student);
    EXPECT_EQ(got.Field("HomwrkAnswrId"), "0");
    // "Nil" means no file, so the file field is empty.
    EXPECT_EQ(got.Field("HomwrkAnswrFile"), "");
    ASSERT_EQ(page.CallsOf("SetOnclick").size(), 1u);
    // After saving, the card's button for homework 44 gets "44,-1", the same -1 the parent list
    // gives a homework that has an answer.
    EXPECT_EQ(page.CallsOf("SetOnclick")[0].args,
              (std::vector<std::string>{"TaklifJadidBtn44", "StdAnswerTaklifOnclick", "44,-1"}));
  }
}

// An answer the server cannot be reached for waits on disk with its file's
// name, its card says so, and it goes once the server answers again, once,
// under its send id; a newer answer to the same homework replaces it.
TEST_F(HomeworkTest, AnAnswerSentOfflineWaitsOnItsCardAndGoesWhenTheServerIsBack) {
  SignIn(3, kAll);
  server.Unreachable(true);
  Dispatch("SabtOrEditStdTaklifAnswer", {"first try", "kept.pdf", "0", "31"});
  // Both answers go to homework 31 while the server cannot be reached, and a toast says they will
  // go after connecting.
  Dispatch("SabtOrEditStdTaklifAnswer", {"my answer, \"whole\"", "kept.pdf", "0", "31"});
  EXPECT_THAT(Toasts(), Contains(::testing::HasSubstr("پس از اتصال")));
  server.Unreachable(false);
  server.On("HomwrkAnswerInUp", [](const ReceivedRequest&) { return "OK"; });

  server.On("StudentHomwork", [](const ReceivedRequest&) {
    return "_[{\"ID\":31,\"TEXT\":\"t\",\"PIC\":\"Fractions\",\"CrsName\":\"Math\","
           "\"LINK\":\"\",\"DATE\":14020715,\"existanswer\":0}]";
  });
  homework().Drowparenthomework("17", 3, "-1");
  Settle();
  // The list's own load found the server again, and the answer went with it;
  // the card was drawn while it was still on its way.
  EXPECT_TRUE(Has(Content("homeworkparent"), "پاسخ در انتظار ارسال"));
  const auto sent = Last("HomwrkAnswerInUp");
  // Only the newer answer is sent, with its file name kept. Its send id has 32 characters.
  EXPECT_EQ(sent.Field("HomwrkAnswrText"), "my answer, \"whole\"");
  EXPECT_EQ(sent.Field("HomwrkAnswrFile"), "kept.pdf");
  EXPECT_EQ(sent.Field("ClientSendId").size(), 32u);

  form.ServerBackFeatures();
  Settle();
  const auto procedures = Procedures();
  // Calling the server-back hook afterwards does not send it again: one request in all.
  EXPECT_EQ(std::count(procedures.begin(), procedures.end(), "HomwrkAnswerInUp"), 1);
  homework().Drowparenthomework("17", 3, "-1");
  Settle();
  // Once the answer is sent, a redraw no longer shows the waiting label.
  EXPECT_FALSE(Has(Content("homeworkparent"), "پاسخ در انتظار ارسال"));
}

}  // namespace
}  // namespace kelvo::test
