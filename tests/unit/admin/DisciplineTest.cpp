// Student discipline against a real form, the loopback API server and a
// recording page: the case picker and class list, recording, the archive per
// role, excusing and deleting.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "admin/Discipline.h"
#include "app/Navigation.h"
#include "net/TableJson.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// Both fixtures begin with an underscore before the JSON array, as every successful answer in
// these tests does, while failures begin with "Err". The first title mixes a quote, a parenthesis,
// an apostrophe and a tag, so the picker test can check that such a title stays text.
const char* kCases =
    "_[{\"DscpCId\":11,\"DscpCTitle\":\"Late \\\")' <b>\",\"DscpCNgtvGrade\":0.25},"
    "{\"DscpCId\":12,\"DscpCTitle\":\"Noise\",\"DscpCNgtvGrade\":1}]";
// One student, StdId 5001 with UserId 1003. The tag in the last name checks escaping, and the
// picture name is one with no local file yet, so the avatar is expected in its place.
const char* kStudents =
    "_[{\"StdId\":5001,\"UserId\":1003,\"UserSname\":\"Sara\",\"UserLname\":\"<R>\","
    "\"UserPic\":\"u1003.png\"}]";
// Case 2 is recorded by the signed-in teacher (17), excused; 3 by another
// teacher; 8004 by the teacher, not excused.
const char* kArchive =
    "_[{\"StdDscpId\":2,\"StdDscpDate\":14050902,\"DscpCTitle\":\"Late <i>\","
    "\"DscpCNgtvGrade\":0.25,\"StdDscpMovajah\":1,\"StdDscpRgstUId\":17,"
    "\"UserSname\":\"Ali\",\"UserLname\":\"Rad\"},"
    "{\"StdDscpId\":3,\"StdDscpDate\":14050913,\"DscpCTitle\":\"Noise\","
    "\"DscpCNgtvGrade\":1,\"StdDscpMovajah\":0,\"StdDscpRgstUId\":1005,"
    "\"UserSname\":\"Hosein\",\"UserLname\":\"K\"},"
    "{\"StdDscpId\":8004,\"StdDscpDate\":14050919,\"DscpCTitle\":\"Absent\","
    "\"DscpCNgtvGrade\":2,\"StdDscpMovajah\":0,\"StdDscpRgstUId\":17,"
    "\"UserSname\":\"Ali\",\"UserLname\":\"Rad\"}]";

// Both helpers sign in again on each call, so one test can call them in turn, for example
// Archive(1) and then Archive(4). The later call replaces the earlier role and handlers.
class DisciplineTest : public ScreenTest {
 protected:
  // The feature object is owned by the form; the test only borrows it through Feature.
  TDiscipline& discipline() { return *form.Feature<TDiscipline>(); }
  // Signs in with role 1 and loads the classes. It registers handlers that expect 5 as both the
  // cases request's ID and the student list's ClassId, and then draws the class screen.
  void ClassScreen(const char* cases, const char* students) {
    SignIn(1, kAll);
    WithClasses();
    // The fixture text is captured by value as a pointer, so each call can answer with different
    // data, as EmptyAndFailedLoadsTakeTheirCards does row by row.
    server.On("DisciplineCasesList", [cases](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("ID"), "5");
      return cases;
    });
    server.On("StudentListForManager", [students](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("ClassId"), "5");
      return students;
    });
    discipline().DisciplineCasesDrow();
    // Settle runs before the caller reads the page, so both answers are drawn by the time Content
    // is checked.
    Settle();
  }
  // Opens student 1003's archive under the given role and returns the edit popup's content. The
  // role decides which rows and buttons the archive builder emits.
  std::string Archive(int role) {
    SignIn(role, kAll);
    // The stack ends on kPlaceDiscipline, so the tests can tell whether opening the archive pushed
    // a place. The teacher test expects kPlaceDisciplineArchive on top, and the parent test
    // expects the stack unchanged.
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceDiscipline});
    server.On("StudentDisciplineSelectStdDiscipline", [](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("StdUserId"), "1003");
      return kArchive;
    });
    Dispatch("StudentDisciplineDrow", {"1003"});
    return Content("edit-popup-pagecontent");
  }
};

// The archive button opens the popup, then asks for the student's archive.
const std::string kOpenArchive =
    "OpenPopUpM(\".edit-popup\");KelvoCommand(\"StudentDisciplineDrow\",[";

// Dumps the JSON array to text and reads it back with RowsFrom, so these builder tests go through
// the same table reading as server answers.
TMemTable Rows(const nlohmann::json& rows) {
  return RowsFrom(rows.dump());
}

// Case ids may appear only as value attributes and titles only as escaped text. The quote in the
// first title comes out as &quot; and its tag is gone.
TEST_F(DisciplineTest, ThePickerCarriesIdsAndShowsTitlesOnlyAsText) {
  ClassScreen(kCases, kStudents);
  EXPECT_EQ(Content("FirstTab-title"), "لیست دانش آموزان");
  const std::string html = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(html, "value=\"11\""));
  EXPECT_TRUE(Has(html, "value=\"12\""));
  EXPECT_TRUE(Has(html, "Late &quot;)"));
  EXPECT_FALSE(Has(html, "<b>"));
  // Handlers come in markup order. The radios are numbered by position (1, 2) rather than by case
  // id (11, 12). The record button's second argument matches the two cases loaded, and the archive
  // button carries UserId 1003, not StdId 5001.
  EXPECT_EQ(Sent(html),
            (std::vector<std::string>{"DisciplineCasesSelect(1)", "DisciplineCasesSelect(2)",
                                      "StudentDisciplineSabt(5001,2)", kOpenArchive + "1003])"}));
  // First and last name are joined with a space and escaped together, so "<R>" arrives as
  // &lt;R&gt;.
  EXPECT_TRUE(Has(html, "Sara &lt;R&gt;"));
  // No local copy yet: the avatar stands in while the picture is fetched.
  EXPECT_TRUE(Has(html, "src='../img/Avatar.png'"));
}

// Every builder drops a row whose id field is not a number, instead of writing that text into a
// handler call.
TEST(DisciplineRows, RowsWhoseIdIsNoNumberAreLeftOut) {
  TMemTable cases = Rows({{{"DscpCId", "11);alert(1);//"}, {"DscpCTitle", "Bad"}},
                          {{"DscpCId", 12}, {"DscpCTitle", "Noise"}}});
  const std::string picker = DisciplineCasesCreate(cases, -1, nullptr);
  EXPECT_FALSE(Has(picker, "Bad"));
  EXPECT_TRUE(Has(picker, "value=\"12\""));
  // The only remaining radio is numbered 1, so positions count the rows that were kept, not the
  // rows the server sent.
  EXPECT_TRUE(Has(picker, "DisciplineCasesSelect(1)"));

  // The first row fails on UserId and the second on StdId, so only 5002 survives. Either id alone
  // is enough to drop the row.
  TMemTable students = Rows({{{"StdId", "5001"}, {"UserId", "x"}, {"UserSname", "NoUser"}},
                             {{"StdId", "\")"}, {"UserId", 3}, {"UserSname", "NoStudent"}},
                             {{"StdId", 5002}, {"UserId", 1004}, {"UserSname", "Reza"}}});
  // The count passed to the builder, here 1, comes back as the record call's second argument.
  const std::string list = DisciplineCasesCreate(students, 1, nullptr);
  EXPECT_EQ(Sent(list),
            (std::vector<std::string>{"StudentDisciplineSabt(5002,1)", kOpenArchive + "1004])"}));

  TMemTable archive = Rows({{{"StdDscpId", "8);x(//"}, {"DscpCTitle", "Bad"}},
                            {{"StdDscpId", 9}, {"DscpCTitle", "Good"}}});
  // The archive row id "8);x(//" is dropped like the others, and only StdDscp-9 gets an element
  // id.
  const std::string timeline = StudentDisciplineCreate(archive, true, 0);
  EXPECT_FALSE(Has(timeline, "Bad"));
  EXPECT_TRUE(Has(timeline, "id=\"StdDscp-9\""));
}

// Every text and id the server sends, in each builder.
TEST(DisciplineMarkup, NoValueChangesTheMarkupOrItsHandlers) {
  // Only the title varies; the id stays the number 11.
  const auto picker = [](const std::string& v) {
    TMemTable t = Rows({{{"DscpCId", 11}, {"DscpCTitle", v}}});
    return DisciplineCasesCreate(t, -1, nullptr);
  };
  // The picture resolver returns its input unchanged, so the tested value itself reaches the image
  // source along with both names.
  const auto students = [](const std::string& v) {
    TMemTable t = Rows(
        {{{"StdId", 5001}, {"UserId", 1003}, {"UserSname", v}, {"UserLname", v}, {"UserPic", v}}});
    return DisciplineCasesCreate(t, 2, [](const std::string& pic) { return pic; });
  };
  // Returns one builder for each staff and excused combination, so both button sets and both
  // excused labels are exercised.
  const auto archive = [](bool staff, bool excused) {
    return [staff, excused](const std::string& v) {
      TMemTable t = Rows({{{"StdDscpId", 4},
                           {"StdDscpDate", v},
                           {"DscpCTitle", v},
                           {"DscpCNgtvGrade", v},
                           {"StdDscpMovajah", excused ? 1 : 0},
                           {"UserSname", v},
                           {"UserLname", v}}});
      return StudentDisciplineCreate(t, staff, 0);
    };
  };
  // Each entry pairs a label with a builder that takes one server value; ExpectSafe, from
  // AdminMarkup.h, drives them all.
  ExpectSafe({
      {"picker", picker},
      {"students", students},
      {"staff archive", archive(true, false)},
      {"staff archive, excused", archive(true, true)},
      {"parent archive", archive(false, false)},
  });
}

// Each row breaks one of the two loads, by an empty list or a failed answer. A failure on either
// list shows the same connection text, while each empty list has its own card.
TEST_F(DisciplineTest, EmptyAndFailedLoadsTakeTheirCards) {
  struct Case {
    const char* cases;
    const char* students;
    const char* shown;
  };
  const Case table[] = {
      {"_[]", kStudents, "موارد انضباطی برای مدرسه شما تعریف نشده است."},
      {"Err: down", kStudents, "اتصال به اینترنت"},
      {kCases, "_[]", "در این کلاس دانش آموزی برای شما ثبت نشده است"},
      {kCases, "Err: down", "اتصال به اینترنت"},
  };
  for (const auto& c : table) {
    // ClassScreen is called again for every row, which re-signs in and replaces both handlers
    // before drawing.
    ClassScreen(c.cases, c.students);
    // The streamed pair of answers names the failing row in the test output.
    EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), c.shown)) << c.cases << " / " << c.students;
  }
}

// With an empty case id, no request may leave. The count taken before the dispatch proves that,
// and the toast asks for a choice instead.
TEST_F(DisciplineTest, RecordsTheChosenCaseOrAsksForOne) {
  ClassScreen(kCases, kStudents);
  const auto before = server.Received().size();
  Dispatch("StudentDisciplineSabt", {"5001", ""});
  EXPECT_EQ(server.Received().size(), before);
  EXPECT_TRUE(Has(Toasts().back(), "انتخاب"));
  server.On("StudentDisciplineIn", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("StudentDisciplineSabt", {"5001", "12"});
  const auto sent = Last("StudentDisciplineIn");
  EXPECT_EQ(sent.Field("StdDscpStdId"), "5001");
  EXPECT_EQ(sent.Field("StdDscpDscpCId"), "12");
  // 17 is the signed-in user's id, the same registrant id the archive fixture uses for the
  // teacher's own rows.
  EXPECT_EQ(sent.Field("RegistrantUserId"), "17");
  EXPECT_EQ(sent.Field("SchlId"), "5");
  EXPECT_EQ(Toasts().back(), "با موفقیت ثبت شد");
  // Replacing the handler with an Err answer checks that a failed save gives the retry toast
  // rather than the success one.
  server.On("StudentDisciplineIn", [](const ReceivedRequest&) { return "Err: x"; });
  Dispatch("StudentDisciplineSabt", {"5001", "12"});
  EXPECT_EQ(Toasts().back(), "دوباره تلاش کنید");
}

// Role 1 keeps only rows registered by 17, so it sees 2 and 8004 but not 3. The check for
// "StdDscp-3\"" leaves out "id=", so no attribute or handler may name row 3 at all.
TEST_F(DisciplineTest, ATeacherSeesOnlyHisOwnCasesAndAManagerAll) {
  const std::string teacher = Archive(1);
  EXPECT_EQ(nav().Top(), kPlaceDisciplineArchive);
  EXPECT_TRUE(Has(teacher, "id=\"StdDscp-2\""));
  EXPECT_TRUE(Has(teacher, "id=\"StdDscp-8004\""));
  EXPECT_FALSE(Has(teacher, "StdDscp-3\""));
  // The stored date 14050902 is shown as 1405/09/02, with slashes after the year and the month.
  EXPECT_TRUE(Has(teacher, "1405/09/02"));
  EXPECT_TRUE(Has(teacher, "Late &lt;i&gt;"));
  // Delete is a destructive button; only the open case can be excused.
  EXPECT_TRUE(Has(teacher, "kv-icon-btn-destructive"));
  // Every own row gets a delete button, but only the unexcused 8004 gets the confirm. The confirm
  // carries 191 and the row id, the pair that DilogKeyPeress replays later. Order follows the
  // rows: 2's delete, then 8004's confirm and delete.
  EXPECT_EQ(
      Sent(teacher),
      (std::vector<std::string>{
          "StudentDisciplineDelete(2)",
          "ConfirmDialog(\" آیا از موجه کردن مورد انضباطی دانش آموز اطمینان دارید؟\",191,8004)",
          "StudentDisciplineDelete(8004)"}));
  EXPECT_EQ(Content("edit-popup-title"), "آرشیو موارد انضباطی");

  // Role 4 sees every row, including 3 by another registrant, with that registrant's joined name.
  const std::string manager = Archive(4);
  EXPECT_TRUE(Has(manager, "id=\"StdDscp-3\""));
  EXPECT_TRUE(Has(manager, "Hosein K"));
  // Going back from the archive place closes the edit popup.
  nav().BackFunc();
  EXPECT_TRUE(Has(page.CallLines("ClosePopUpM").back(), "edit-popup"));
}

// Role 2 opens the archive without pushing a place, and the markup has no buttons and no handler
// calls.
TEST_F(DisciplineTest, ParentsReadTheArchiveWithoutButtons) {
  const std::string parent = Archive(2);
  EXPECT_EQ(nav().Top(), kPlaceDiscipline);
  EXPECT_TRUE(Has(parent, "id=\"StdDscp-3\""));
  EXPECT_TRUE(Sent(parent).empty());
  EXPECT_FALSE(Has(parent, "<button"));
  // The angle brackets count only a label made of that word alone, because the other label ends
  // with the same word. The fixture has one excused row and two unexcused ones.
  EXPECT_EQ(Count(parent, ">موجه<"), 1u);
  EXPECT_EQ(Count(parent, "غیرموجه"), 2u);

  struct Case {
    int role;
    const char* answer;
    const char* shown;
  };
  // An empty archive has different wording for role 4 and role 2. A failed load, tried here under
  // role 3, shows the support message.
  const Case table[] = {
      {4, "_[]", "برای این دانش آموز مورد انضباطی ثبت نشده است."},
      {2, "_[]", "برای دانش آموز شما مورد انضباطی ثبت نشده است."},
      {3, "Err: down", "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید."},
  };
  for (const auto& c : table) {
    // Each row signs in again and replaces the handler, but leaves the navigation stack as the
    // previous step left it.
    SignIn(c.role, kAll);
    server.On("StudentDisciplineSelectStdDiscipline",
              [answer = c.answer](const ReceivedRequest&) { return answer; });
    Dispatch("StudentDisciplineDrow", {"1003"});
    EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), c.shown)) << c.role;
  }
}

// The class screen is drawn first, so its picker is on the page when the archive is opened.
TEST_F(DisciplineTest, ExcusingReplacesTheRowAndNotARadioOfTheSameNumber) {
  ClassScreen(kCases, kStudents);
  Archive(1);
  server.On("DisciplineStdMovajahUp", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("DscpCId"), "2");
    return "OK";
  });
  // Replays the confirm with code 191 for row 2, as the teacher's archive button would; the
  // request must carry 2 as DscpCId.
  nav().DilogKeyPeress(191, "2");
  Settle();
  EXPECT_EQ(Toasts().back(), "با موفقیت ثبت شد");
  // Radio 2 of the picker keeps its place; the archive's row is rewritten.
  EXPECT_EQ(Content("2"), "");
  EXPECT_TRUE(Has(Content("StdDscpRow-2"), "موجه"));

  server.On("DisciplineStdMovajahUp", [](const ReceivedRequest&) { return "Err: x"; });
  nav().DilogKeyPeress(191, "2");
  Settle();
  EXPECT_EQ(Toasts().back(), "دوباره تلاش کنید");
}

// Signs in as role 4, so row 3, registered by another teacher, is present and deletable.
TEST_F(DisciplineTest, DeletingEmptiesTheCase) {
  Archive(4);
  server.On("DisciplineStdDelete", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ID"), "3");
    return "OK";
  });
  Dispatch("DisciplineStdDelete", {"3"});
  EXPECT_EQ(Content("StdDscp-3"), "");
  // The last JsRunSimple call's second argument names the emptied element, which is how the row is
  // cleared on the page.
  EXPECT_EQ(page.CallsOf("JsRunSimple").back().args.at(1), "StdDscp-3");
  server.On("DisciplineStdDelete", [](const ReceivedRequest&) { return "Err: gone"; });
  // A second delete gets an Err answer and must end in the retry toast.
  Dispatch("DisciplineStdDelete", {"3"});
  EXPECT_EQ(Toasts().back(), "دوباره تلاش کنید");
}

}  // namespace
}  // namespace kelvo::test
