// Pre-registration: the child lists, the wizard's steps read and saved
// against the loopback server, the serial and value splitting, and where the
// wizard goes back to.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "admin/Enrolment.h"
#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/TableJson.h"
#include "support/PageText.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// SplitSerial ignores leading, trailing and repeated spaces. It takes the letter before the slash,
// the two digits after it and the six after the space, and leaves any missing part empty. A lone
// number fills the six-digit part, and "12 345678" without a letter fills the two-digit and
// six-digit parts.
TEST(EnrolmentSerial, SplitsIntoWhatEachInputCanHold) {
  const struct {
    const char* serial;
    TSerialParts parts;
  } cases[] = {
      {"ب/12 345678", {"ب", "12", "345678"}},
      {"  ب/12   345678 ", {"ب", "12", "345678"}},
      {"ب/12", {"ب", "12", ""}},
      {"345678", {"", "", "345678"}},
      {"ب", {"ب", "", ""}},
      {"12 345678", {"", "12", "345678"}},
      {"/ 345678", {"", "", "345678"}},
      {"", {"", "", ""}},
  };
  for (const auto& c : cases) {
    const TSerialParts got = SplitSerial(c.serial);
    EXPECT_EQ(got.Letter, c.parts.Letter) << c.serial;
    EXPECT_EQ(got.TwoDigits, c.parts.TwoDigits) << c.serial;
    EXPECT_EQ(got.SixDigits, c.parts.SixDigits) << c.serial;
  }
}

// The literals are C++ escaped, so "50\\% off%x" is the text 50\% off%x. A backslash makes the
// next % or backslash literal, so that text splits into "50% off" and "x", while a lone trailing
// backslash stays as it is. An empty text gives one empty value, and "%" gives two.
TEST(EnrolmentValues, PercentAndBackslashInsideAValueStayInIt) {
  using V = std::vector<std::string>;
  const struct {
    const char* joined;
    V values;
  } cases[] = {
      {"a%b", {"a", "b"}},
      {"", {""}},
      {"%", {"", ""}},
      {"50\\% off%x", {"50% off", "x"}},
      {"a\\\\%b", {"a\\", "b"}},
      {"%20%41", {"", "20", "41"}},
      {"trailing\\", {"trailing\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitStepValues(c.joined), c.values) << c.joined;
}

// Each child row is student id, registration id, a flag and a name. The click passes them on with
// step 1, and the new-child row always uses -1, -1, 3 and 1. A registered last child (flag 1)
// hides the new-child row and gets an edit label.
TEST(EnrolmentList, NewChildRowUnlessTheLastChildIsRegistered) {
  const std::string none = SalTStdListCreate({}).Str();
  EXPECT_TRUE(Has(none, "ثبت نام دانش آموز جدید"));
  EXPECT_EQ(Sent(none), std::vector<std::string>{"SalTStdListClick(-1,-1,3,1)"});

  const std::string registered = SalTStdListCreate({{"5001", "1", 1, "Sara <R>"}}).Str();
  EXPECT_FALSE(Has(registered, "ثبت نام دانش آموز جدید"));
  EXPECT_EQ(Sent(registered), std::vector<std::string>{"SalTStdListClick(5001,1,1,1)"});
  EXPECT_TRUE(Has(registered, "Sara &lt;R&gt;"));
  EXPECT_TRUE(Has(registered, "ویرایش"));

  // A child not registered yet has no registration: -1 or none at all.
  const std::string waiting = SalTStdListCreate({{"5002", "", 0, "Amir"}}).Str();
  EXPECT_EQ(Sent(waiting), (std::vector<std::string>{"SalTStdListClick(5002,-1,0,1)",
                                                     "SalTStdListClick(-1,-1,3,1)"}));
  EXPECT_TRUE(Has(waiting, "پیش ثبت نام"));
}

// An id that is no number was sent on as -1, which opened the child's row as
// a new child's form: the row is left out instead.
TEST(EnrolmentList, AChildWhoseIdIsNoNumberIsLeftOut) {
  // The first child fails on the student id and the second on the registration id "7);x(". With
  // both dropped, not even the new-child row appears.
  const std::string html =
      SalTStdListCreate({{"5002'x", "-1", 0, "Amir"}, {"5003", "7);x(", 1, "Reza"}}).Str();
  EXPECT_FALSE(Has(html, "Amir"));
  EXPECT_FALSE(Has(html, "Reza"));
  EXPECT_TRUE(Sent(html).empty());
}

// Step 1 builds its grade options from the table, using ClassLev as value and Classlevel as
// escaped text, and its last button repeats the builder's four arguments.
TEST(EnrolmentForms, EachStepHasItsInputsAndItsButton) {
  TMemTable grades;
  std::string answer =
      "_[{\"ClassLev\":7,\"Classlevel\":\"<b>7</b>\"},{\"ClassLev\":8,\"Classlevel\":\"8th\"}]";
  ASSERT_TRUE(FillTableFromJson(answer, grades));
  const std::string student = SabtNamSalTStepCreate(-1, -1, 3, 1, grades).Str();
  EXPECT_TRUE(Has(student, "<option value=\"8\">8th</option>"));
  EXPECT_TRUE(Has(student, "&lt;b&gt;7"));
  for (const char* id : {"StdFirstName", "MCodeId", "SerYalShStd6D", "SerYalShStdHarf",
                         "SerYalShStd2D", "demo-picker-date", "id=\"Blood\"", "StdAddress"})
    EXPECT_TRUE(Has(student, id)) << id;
  // The national code input only accepts exactly ten digits.
  EXPECT_TRUE(Has(student, "pattern=\"[0-9]{10}\""));
  EXPECT_EQ(Sent(student).back(), "SabtNamSalTSbt(-1,-1,3,1)");

  // An empty table is enough for steps 2 to 6, which take no grades from it.
  TMemTable none;
  const std::string father = SabtNamSalTStepCreate(5, 9, 1, 2, none).Str();
  const std::string mother = SabtNamSalTStepCreate(5, 9, 1, 3, none).Str();
  // Step 2 has no LastName input anywhere, while step 3 has the MDLastName field.
  EXPECT_FALSE(Has(father, "LastName"));
  EXPECT_TRUE(Has(mother, "id=\"MDLastName\""));
  EXPECT_TRUE(Has(SabtNamSalTStepCreate(5, 9, 1, 4, none).Str(), "id=\"Step4Str\""));
  const std::string receipt = SabtNamSalTStepCreate(5, 9, 1, 5, none).Str();
  const auto sent = Sent(receipt);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "OpenFile(\"EventFileName\")"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "CalendarShow(\"demo-jcalendar-default\")"),
            sent.end());
  EXPECT_TRUE(Has(receipt, "تایید و ثبت فیش"));
  // Step 6 builds nothing, so the wizard has five steps.
  EXPECT_TRUE(SabtNamSalTStepCreate(5, 9, 1, 6, none).Empty());

  // The bar always has five buttons, one per step, each with the same first three arguments. Only
  // the current step, 3, is marked active and carries the RgsStep3 id.
  const std::string bar = SabtNamSalTSegmentedBtnCreate(5, 9, 1, 3).Str();
  EXPECT_EQ(Sent(bar),
            (std::vector<std::string>{"SalTStdListClick(5,9,1,1)", "SalTStdListClick(5,9,1,2)",
                                      "SalTStdListClick(5,9,1,3)", "SalTStdListClick(5,9,1,4)",
                                      "SalTStdListClick(5,9,1,5)"}));
  EXPECT_EQ(Count(bar, "button-active"), 1u);
  EXPECT_TRUE(Has(bar, "id=\"RgsStep3\""));
}

// Every text the server sends, in each builder.
TEST(EnrolmentMarkup, NoValueChangesTheMarkupOrItsHandlers) {
  ExpectSafe({
      {"children",
       [](const std::string& v) {
         // The same value fills the names of a registered child and of an unregistered one with an
         // empty registration id, so both row kinds are checked.
         return SalTStdListCreate({{"5", "6", 1, v}, {"7", "", 0, v}}).Str();
       }},
      {"grades",
       [](const std::string& v) {
         // The value is both the option value and its text, so it is tested in an attribute as
         // well as in text.
         TMemTable grades =
             RowsFrom(nlohmann::json::array({{{"ClassLev", v}, {"Classlevel", v}}}).dump());
         return SabtNamSalTStepCreate(-1, -1, 3, 1, grades).Str();
       }},
  });
}

// ---- handlers ----

class EnrolmentTest : public ScreenTest {
 protected:
  // Every handler test starts as role 2 on the pre-registered list, four places deep. The wizard
  // adds one place, which is why step changes expect a stack size of 5.
  EnrolmentTest() {
    SignIn(2, kAll);
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlacePreRegistered});
  }
  TEnrolment& enrolment() { return *form.Feature<TEnrolment>(); }
  // JsRunSetInputValue takes the value first and the id second. The loop keeps the last value set
  // for the id, so a later fill wins, and it returns empty both when the input was never set and
  // when it was set to empty.
  std::string InputValue(const std::string& id) const {
    std::string last;
    for (const auto& c : page.CallsOf("JsRunSetInputValue"))
      if (c.args.at(1) == id) last = c.args.at(0);
    return last;
  }
  // First arguments of every DatePicker call, in call order, so a test can see both how many
  // pickers opened and their start dates.
  std::vector<std::string> Pickers() const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("DatePicker")) out.push_back(c.args.at(0));
    return out;
  }
  // A success answer with Toast 1, message "ok" and the new registration id as a string; tests
  // expect "ok" among the toasts.
  static std::string Saved(const std::string& id) {
    return "_[{\"Toast\":1,\"Msg\":\"ok\",\"StdRgsId\":\"" + id + "\"}]";
  }
};

// With no pre-registered children, the screen asks for the not-registered list next and shows it
// under its own title. The first child opens step 1 with registration -1 and flag 0, and no fab is
// drawn.
TEST_F(EnrolmentTest, NoPreRegisteredChildLandsOnTheNotRegisteredList) {
  server.On("ParentRejstredStdList", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ParentUserId"), "17");
    return "_[]";
  });
  server.On("ParentNotRejstredStdList", [](const ReceivedRequest&) {
    return "_[{\"StdId\":5002,\"StdRgsId\":-1,\"SabtNamFlag\":0,\"stdSname\":\"Amir\","
           "\"stdLname\":\"R\"}]";
  });
  enrolment().DrowSalTList();
  Settle();
  EXPECT_EQ(Procedures(),
            (std::vector<std::string>{"ParentRejstredStdList", "ParentNotRejstredStdList"}));
  EXPECT_EQ(Content("FirstTab-title"), "لیست فرزندان ثبت نام نشده");
  EXPECT_EQ(Sent(Content("FirstTab-pagecontent")).front(), "SalTStdListClick(5002,-1,0,1)");
  EXPECT_EQ(Content("FirstTabFab"), "");
}

// A failed first list only toasts the connection message. The second list is then drawn on its
// own, and its failure writes the support text into the content instead of a toast.
TEST_F(EnrolmentTest, ListFailures) {
  server.On("ParentRejstredStdList", [](const ReceivedRequest&) { return "Err"; });
  enrolment().DrowSalTList();
  Settle();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"مشکل در برقراری ارتباط "});
  server.On("ParentNotRejstredStdList", [](const ReceivedRequest&) { return "Err"; });
  enrolment().DrowSalStdTList();
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "مشکلی پیش اومده"));
}

// A file name left from another form must be cleared when the wizard opens, so step 5 cannot
// submit it.
TEST_F(EnrolmentTest, StepOneFillsStoredValuesAndOpensTheWizardAfresh) {
  form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/chosen-for-another-form.png";
  server.On("StdRejstredSelectStep1", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StdRgsId"), "1");
    EXPECT_EQ(r.Field("StdId"), "5001");
    EXPECT_EQ(r.Field("Flag"), "1");
    return "_[{\"ClassLev\":7,\"Classlevel\":\"7\",\"StdRgsFName\":\"Sara\","
           "\"StdRgsNCode\":\"0012345678\",\"StdRgsSerialNmbr\":\"ب/12 345678\","
           "\"StdRgsLevel\":\"8\",\"StdRgsBrthDate\":\"13920315\",\"StdRgsAddrs\":\"\"}]";
  });
  Dispatch("SalTStdListClick", {"5001", "1", "1", "1"});
  EXPECT_EQ(nav().Top(), kPlaceEnrolmentWizard);
  EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
  EXPECT_EQ(InputValue("StdFirstName"), "Sara");
  EXPECT_EQ(InputValue("MCodeId"), "0012345678");
  EXPECT_EQ(InputValue("SerYalShStdHarf"), "ب");
  EXPECT_EQ(InputValue("SerYalShStd2D"), "12");
  EXPECT_EQ(InputValue("SerYalShStd6D"), "345678");
  // The stored 13920315 becomes 1392/03/15, both in the input and as the picker's start date, and
  // there is exactly one picker.
  EXPECT_EQ(InputValue("demo-picker-date"), "1392/03/15");
  EXPECT_EQ(InputValue("StdAddress"), "");
  EXPECT_EQ(Pickers(), std::vector<std::string>{"1392/03/15"});
  EXPECT_FALSE(page.CallsOf("OpenPopUpM").empty());

  // Moving between steps keeps the wizard one place deep.
  server.On("StdRejstredSelectStep4", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("SchlId"), "5");
    return "_[{\"StdRgstStr\":\"rule <script>x</script>\\nline 2\"}]";
  });
  Dispatch("SalTStdListClick", {"5001", "1", "1", "4"});
  EXPECT_EQ(nav().Top(), kPlaceEnrolmentWizard);
  // The top of the stack must be the wizard both by nav().Top() and by the form's own stack, and
  // the size stays 5 after changing steps.
  EXPECT_EQ(nav().Top(), form.Stack.Codes().back());
  EXPECT_EQ(form.Stack.size(), 5u);
  // The step 4 text is escaped and its newline becomes <br>, so the script tag shows as text
  // across two lines.
  EXPECT_TRUE(Has(Content("Step4Str"), "&lt;script&gt;"));
  EXPECT_TRUE(Has(Content("Step4Str"), "<br>line 2"));
}

TEST_F(EnrolmentTest, BirthDatePickerStartsAt1399WithoutAStoredDate) {
  // An empty answer, a failed one and a row with an empty birth date all start the picker at
  // 1399/01/01, and the popup still opens.
  for (const char* answer : {"_[]", "Err",
                             "_[{\"ClassLev\":7,\"Classlevel\":\"7\","
                             "\"StdRgsBrthDate\":\"\"}]"}) {
    // The page log is cleared each round, so Pickers sees only this answer's calls.
    page.Clear();
    server.On("StdRejstredSelectStep1", [answer](const ReceivedRequest&) { return answer; });
    Dispatch("SalTStdListClick", {"-1", "-1", "3", "1"});
    EXPECT_EQ(Pickers(), std::vector<std::string>{"1399/01/01"}) << answer;
    EXPECT_FALSE(page.CallsOf("OpenPopUpM").empty()) << answer;
  }
}

// Step 6 neither loads nor saves, so no request leaves for either dispatch.
TEST_F(EnrolmentTest, NoStepBeyondTheFifth) {
  Dispatch("SalTStdListClick", {"5001", "1", "1", "6"});
  Dispatch("SabtNamSalTSInsert", {"x", "5001", "1", "1", "6"});
  EXPECT_TRUE(server.Received().empty());
}

// The joined text uses the escaping SplitStepValues reads: the address's % and backslashes are
// escaped, so the field reaches the server whole. Persian digits are converted on the way: the
// national code becomes 0012345678, and the date loses its slashes to become 13920315.
TEST_F(EnrolmentTest, StepOneReachesTheServerWholeAndLeadsToStepTwo) {
  const std::string address = "Tehran, \"Azadi\" (12) 100% | line\nدو 🙂 back\\slash";
  const std::string joined =
      "Sara%Rezai%۰۰۱۲۳۴۵۶۷۸%ب/12 345678%۱۳۹۲/۰۳/۱۵%3%Ferdowsi, A%" +
      std::string("Tehran, \"Azadi\" (12) 100\\% | line\nدو 🙂 back\\\\slash") +
      "%02144556677%8";
  server.On("StdRejstredStep1InUp", [](const ReceivedRequest&) { return Saved("41"); });
  server.On("StdRejstredSelectStep2Or3", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StdRgsId"), "41");
    EXPECT_EQ(r.Field("Step"), "2");
    EXPECT_EQ(r.Field("ParentUserId"), "17");
    return "_[]";
  });
  // The arguments after the joined values are student id, registration id, flag and step. The
  // registration id -1 is sent as StdRgsId.
  Dispatch("SabtNamSalTSInsert", {joined, "-1", "-1", "3", "1"});
  const auto got = Last("StdRejstredStep1InUp");
  EXPECT_EQ(got.Field("ParentUserId"), "17");
  EXPECT_EQ(got.Field("StdRgsId"), "-1");
  EXPECT_EQ(got.Field("StdRgsFName"), "Sara");
  EXPECT_EQ(got.Field("StdRgsNCode"), "0012345678");
  EXPECT_EQ(got.Field("StdRgsSerialNmbr"), "ب/12 345678");
  EXPECT_EQ(got.Field("StdRgsBrthDate"), "13920315");
  EXPECT_EQ(got.Field("StdRgsBloodType"), "3");
  EXPECT_EQ(got.Field("StdRgsPreSchlName"), "Ferdowsi, A");
  EXPECT_EQ(got.Field("StdRgsAddrs"), address);
  EXPECT_EQ(got.Field("StdRgsLevel"), "8");
  EXPECT_EQ(got.Field("StdRgsStdId"), "-1");
  EXPECT_EQ(got.Field("StdRgsSchlId"), "5");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"ok"});
  EXPECT_EQ(Procedures().back(), "StdRejstredSelectStep2Or3");
  // The saved id 41 replaces -1 for step 2, both in the load request and in the next save button.
  // With an empty step 2 answer, no FDLastName input is drawn.
  EXPECT_EQ(Sent(Content("edit-popup-pagecontent")).back(), "SabtNamSalTSbt(-1,41,3,2)");
  EXPECT_FALSE(Has(Content("edit-popup-pagecontent"), "FDLastName"));
}

// Toast 0 means refused: the message appears escaped in a dialog, not as a toast. In this step,
// the seventh and eighth joined values become the job address and telephone.
TEST_F(EnrolmentTest, ARefusedOrFailedSaveStaysOnTheStep) {
  nav().StackPush(kPlaceEnrolmentWizard);
  server.On("StdRejstredStep2InUp", [](const ReceivedRequest&) {
    return "_[{\"Toast\":0,\"Msg\":\"first <step>\",\"StdRgsId\":\"\"}]";
  });
  Dispatch("SabtNamSalTSInsert", {"Ali%0012%BSc%Eng%0912%yes%addr%021", "5001", "-1", "1", "2"});
  EXPECT_EQ(page.CallsOf("ShowDialogMsg").at(0).args.at(0), "first &lt;step&gt;");
  EXPECT_EQ(Last("StdRejstredStep2InUp").Field("StdRgsFthrJobAddr"), "addr");
  EXPECT_EQ(Last("StdRejstredStep2InUp").Field("StdRgsFthrJobTell"), "021");
  server.On("StdRejstredStep2InUp", [](const ReceivedRequest&) { return "Err"; });
  // A lone value still goes to the server, and its failure gives the connection toast. Every
  // request in the test is the save itself, with no step load after it, and the stack stays on the
  // wizard.
  Dispatch("SabtNamSalTSInsert", {"Ali", "5001", "9", "1", "2"});
  EXPECT_EQ(Toasts(), std::vector<std::string>{"مشکل در برقراری ارتباط "});
  for (const auto& procedure : Procedures()) EXPECT_EQ(procedure, "StdRejstredStep2InUp");
  EXPECT_EQ(nav().Top(), kPlaceEnrolmentWizard);
}

// Closing after step 5 returns to the place below the wizard, and that place decides which list is
// redrawn. An empty file name is sent as empty, and 1403/02/10 is sent as 14030210.
TEST_F(EnrolmentTest, LastStepClosesTheWizardAndRedrawsTheListBelow) {
  struct Case {
    std::vector<int> below;
    std::string joined, sentName, listProcedure;
  };
  const Case cases[] = {
      {{kPlacePreRegistered},
       "Fish-1.png%784512%1403/02/10",
       "Fish-1.png",
       "ParentRejstredStdList"},
      {{kPlacePreRegistered, kPlaceNotRegistered},
       "%784512%1403/02/10",
       "",
       "ParentNotRejstredStdList"},
  };
  for (const auto& c : cases) {
    std::vector<int> stack{kPlaceFirstPage, kPlaceMainPage, kPlaceSchool};
    stack.insert(stack.end(), c.below.begin(), c.below.end());
    stack.push_back(kPlaceEnrolmentWizard);
    nav().ResetStack(stack);
    server.On("StdRejstredStep5InUp", [](const ReceivedRequest&) { return Saved("41"); });
    server.On(c.listProcedure, [](const ReceivedRequest&) {
      return "_[{\"StdId\":5001,\"StdRgsId\":41,\"SabtNamFlag\":1,\"stdSname\":\"S\"}]";
    });
    Dispatch("SabtNamSalTSInsert", {c.joined, "-1", "41", "3", "5"});
    const auto got = Last("StdRejstredStep5InUp");
    EXPECT_EQ(got.Field("StdRgsFishUrl"), c.sentName);
    EXPECT_EQ(got.Field("StdRgsFishNum"), "784512");
    EXPECT_EQ(got.Field("StdRgsFishDate"), "14030210");
    EXPECT_EQ(nav().Top(), c.below.back()) << c.listProcedure;
    EXPECT_EQ(Procedures().back(), c.listProcedure);
    // No step load may follow the last save, since the final request must be a list.
    EXPECT_FALSE(Has(Procedures().back(), "Select"));
  }
}

}  // namespace
}  // namespace kelvo::test
