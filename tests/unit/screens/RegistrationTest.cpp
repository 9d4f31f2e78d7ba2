// Registration, the phone check and school membership against a real form:
// what the page is given, and what the loopback server receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Navigation.h"
#include "app/Session.h"
#include "screens/Membership.h"
#include "screens/Registration.h"
#include <functional>

#include <nlohmann/json.hpp>

#include "net/TableJson.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The page script whose result the fake page returns: the text of the FScriptGateRgstUser element,
// which holds the registration values.
constexpr const char* kValuesScript =
    "document.getElementById('FScriptGateRgstUser').textContent";
// Separates the six values in that text. The tests below show that commas and newlines inside a
// value do not split it.
const std::string kSep = "\u0006";
// Two class rows of one school, id 1, with classes 101 and 102; the school name holds tags to
// check escaping.
const std::string kSchool =
    "[{\"schlName\":\"<b>Nemune</b>\",\"schlLevel\":\"متوسطه\",\"schlId\":1,\"ClassId\":101,"
    "\"ClassName\":\"7A\"},{\"schlName\":\"<b>Nemune</b>\",\"schlLevel\":\"متوسطه\",\"schlId\":1,"
    "\"ClassId\":102,\"ClassName\":\"8B\"}]";

class RegistrationTest : public ScreenTest {
 protected:
  TRegistration& registration() { return *form.Feature<TRegistration>(); }
  TMembership& membership() { return *form.Feature<TMembership>(); }

  // "<none>" when nothing was put there, unlike the fixture's.
  std::string Content(const std::string& place) { return ArgOf("JsRunSimple", place); }
  // The summary after the school code lookup, for a role.
  void Summary(const std::string& code, const std::string& role) {
    Dispatch("KelvoRegisterGetSchlName", {code, role});
    Dispatch("KelvoRegisterCheckInfoCall",
             {"0", "Sara", "<i>Rad</i>", "۰۹۱۲۱۲۳۴۵۶۷", "0012345678", role, "", code});
  }
  ReceivedRequest Last() { return server.Received().back(); }
  static std::string InputTag(const std::string& html, const std::string& id) {
    const std::size_t at = html.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "<none>";
    const std::size_t open = html.rfind('<', at);
    return html.substr(open, html.find('>', at) - open);
  }
};

TEST_F(RegistrationTest, RegisterOpensTheFormInTheRegistryPopup) {
  // From the stack {0}, registering pushes place 800.
  nav().ResetStack({0});
  Dispatch("KelvoRegister", {});
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 800}));
  EXPECT_EQ(Content("KelvoRegistry-title"), "ثبت نام");
  EXPECT_EQ(page.CallsOf("OpenPopUpM").back().args.at(0), ".KelvoRegistry");
  // The form has no element with value 2, so the role select does not offer role 2.
  EXPECT_THAT(Content("KelvoRegistry-popup-pagecontent"),
              AllOf(HasSubstr("id=\"RgstSName\""), HasSubstr("id=\"RgstMcode\""),
                    HasSubstr("<select id=\"RgstRol\""), HasSubstr("id=\"RgstSchlcode\""),
                    HasSubstr("id=\"FScriptGateRgstUser\""), Not(HasSubstr("value=\"2\""))));
  EXPECT_THAT(test::CommandsIn(Content("KelvoRegistry-popup-pagecontent")),
              AllOf(Contains("RgstUser()"), Contains("BackFunc()")));
}

// The summary's school row and class select for each lookup answer; an
// unknown code after a known one must not show the known school's classes.
TEST_F(RegistrationTest, SchoolCodeDecidesTheSummarysSchoolAndClasses) {
  struct Case {
    std::string answer, role;
    bool school, classSelect;
  };
  // Role 3 with a known school gets the school row and a class select; role 1 gets the school row
  // without classes. An empty lookup gives the bad row with id -1 and the name NULL, for either
  // role.
  const Case cases[] = {
      {kSchool, "3", true, true},
      {"[]", "3", false, false},
      {kSchool, "1", true, false},
      {"[]", "1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer + " role " + c.role);
    page.Clear();
    Serve("KelvoRgstSchlCode", c.answer);
    Summary("1001", c.role);
    // The lookup request carries the typed code.
    EXPECT_EQ(Last().Field("SchlCode"), "1001");
    // Because the page is cleared for each case, exactly one summary request is made per case.
    EXPECT_EQ(page.CallsOf("KelvoRegisterCheckInfo").size(), 1u);
    const std::string summary = Content("RgstListBox");
    EXPECT_THAT(summary, HasSubstr("&lt;i&gt;Rad&lt;/i&gt;"));
    // The phone typed in Persian digits is shown in ASCII.
    EXPECT_THAT(summary, HasSubstr("09121234567"));
    if (c.school)
      EXPECT_THAT(summary, AllOf(HasSubstr("kv-good"), HasSubstr("&lt;b&gt;Nemune"),
                                 HasSubstr("id=\"RgstSchlId\">1<")));
    else
      EXPECT_THAT(summary, AllOf(HasSubstr("kv-bad"), HasSubstr("id=\"RgstSchlId\">-1<"),
                                 HasSubstr("id=\"RgstschlName\">NULL<")));
    const std::string classes = Content("ClassListCard");
    if (c.classSelect)
      EXPECT_THAT(classes, AllOf(HasSubstr("<select id=\"RgstClass\""),
                                 HasSubstr("value=\"101\""), HasSubstr("value=\"102\"")));
    else
      EXPECT_THAT(classes, IsEmpty());
    // Whatever the lookup answered, the buttons are exactly final approval followed by edit mode.
    EXPECT_THAT(test::CommandsIn(Content("RgstBtns")),
                ElementsAre("RgstUserTaeedNahayi()", "KelvoRegisterEditMod()"));
  }
}

TEST_F(RegistrationTest, FailedLookupShowsTheToastAndStops) {
  // A failed lookup toasts and does not go on to ask for the summary.
  Serve("KelvoRgstSchlCode", "Err");
  Dispatch("KelvoRegisterGetSchlName", {"1001", "1"});
  EXPECT_THAT(Toasts(), ::testing::Contains("عدم برقراری ارتباط لطفا دوباره تلاش کنید."));
  EXPECT_TRUE(page.CallsOf("KelvoRegisterCheckInfo").empty());
}

TEST_F(RegistrationTest, EditModeRedrawsTheFormWithTheValuesEscaped) {
  Dispatch("KelvoRegisterEditMod", {});
  // Edit mode asks the page for its values with -1, and the check-info call with -1 then redraws
  // the form rather than the summary.
  EXPECT_EQ(page.CallsOf("KelvoRegisterCheckInfo").back().args.at(0), "-1");
  Dispatch("KelvoRegisterCheckInfoCall",
           {"-1", "x' onfocus='alert(1)", "Rad", "09121234567", "0012345678", "3", "", "1001"});
  const std::string html = Content("KelvoRegistry-popup-pagecontent");
  EXPECT_THAT(html, AllOf(HasSubstr("value=\"x&#39; onfocus=&#39;alert(1)\""),
                          HasSubstr("<option value=\"3\" selected>")));
  EXPECT_THAT(test::UnsafeMarkup(html), IsEmpty());
}

// The value list reaches the server whole, however it is typed; anything but
// six values sends nothing.
TEST_F(RegistrationTest, FinalApprovalSendsTheSixValuesWhole) {
  // The key ExexFuncFlag is spelled as the answer gives it.
  Serve("KelvoRgstInUp", "[{\"Msg\":\"ok\",\"ToastFlag\":true,\"ExexFuncFlag\":true}]");
  const std::string name = "Sara & \"Ali\", (x) 50% | ✓";
  // Six values: a first name full of punctuation, a last name with a newline, a phone in Persian
  // digits, then the national code, role and city.
  page.scriptResults[kValuesScript] = name + kSep + "Rad\nLine" + kSep + "۰۹۱۲۱۲۳۴۵۶۷" + kSep +
                                      "0012345678" + kSep + "3" + kSep + "Tehran";
  // The arguments are the chosen class id 101 and the school id 1, which are sent as RgstClassId
  // and UserSchlId.
  Dispatch("KelvoRegisterGetParam", {"101", "1"});
  const auto r = Last();
  EXPECT_EQ(r.Field("SP"), "KelvoRgstInUp");
  EXPECT_EQ(r.Field("UserSname"), name);
  EXPECT_EQ(r.Field("UserLname"), "Rad\nLine");
  EXPECT_EQ(r.Field("UserPhoneNumber"), "09121234567");
  EXPECT_EQ(r.Field("UserMcode"), "0012345678");
  EXPECT_EQ(r.Field("UserRol"), "3");
  EXPECT_EQ(r.Field("AddrCity"), "Tehran");
  EXPECT_EQ(r.Field("UserSchlId"), "1");
  EXPECT_EQ(r.Field("RgstClassId"), "101");
  EXPECT_EQ(r.Field("UserAppVersion"), "601");

  // Two values and seven values are both wrong counts: no request is sent and a dialog is shown
  // each time.
  for (const std::string list : {std::string("a") + kSep + "b", "a" + kSep + "b" + kSep + "c" +
                                                                     kSep + "d" + kSep + "e" +
                                                                     kSep + "f" + kSep + "g"}) {
    const std::size_t before = server.Received().size();
    page.scriptResults[kValuesScript] = list;
    Dispatch("KelvoRegisterGetParam", {"101", "1"});
    EXPECT_EQ(server.Received().size(), before);
    EXPECT_THAT(Dialogs().back(), "دوباره تلاش کنید");
  }
}

TEST_F(RegistrationTest, RegistrationOutcomeDecidesTheVerificationPage) {
  // The national code is reset for each outcome so that only a success can set it. The message is
  // shown escaped even though ToastFlag is false.
  for (const bool success : {true, false}) {
    SCOPED_TRACE(success);
    page.Clear();
    form.UserMeliCode = "";
    Serve("KelvoRgstInUp", std::string("[{\"Msg\":\"<b>msg</b>\",\"ToastFlag\":false,") +
                               "\"ExexFuncFlag\":" + (success ? "true" : "false") + "}]");
    Dispatch("KelvoRegisterInsert",
             {"Sara", "Rad", "09121234567", "0012345678", "1", "", "-1", "-1"});
    EXPECT_THAT(Dialogs(), ::testing::Contains("&lt;b&gt;msg&lt;/b&gt;"));
    const std::string verify = Content("KelvoRegistry-popup-pagecontent");
    if (success) {
      EXPECT_EQ(form.UserMeliCode, "0012345678");
      // No code is expected on the page: the server checks the typed one.
      EXPECT_THAT(verify, AllOf(HasSubstr("کد عبور"), HasSubstr("09121234567"),
                                HasSubstr("id=\"PhInput5\""), HasSubstr("id=\"PhInput0\""),
                                Not(HasSubstr("PhInput6")), HasSubstr("SendCodeAgainBtn")));
      EXPECT_THAT(test::CommandsIn(verify),
                  AllOf(Contains("VerifySendCode(\"0\",\"09121234567\",\"\")"),
                        Contains("KelvoInPhoneNumberPage(0)")));
      // Verification starts a 60-unit gauge on #VerifyGauge.
      EXPECT_EQ(page.CallsOf("GaugeTimer").back().args,
                (std::vector<std::string>{"#VerifyGauge", "60"}));
    } else {
      EXPECT_EQ(form.UserMeliCode, "");
      // A failed registration leaves the verification page undrawn.
      EXPECT_EQ(verify, "<none>");
    }
  }
}

TEST_F(RegistrationTest, NewCodeCarriesTheAnswersCodeAndTheRecoveryWording) {
  Serve("KelvoGetVerifyCode", "[{\"RandomPass\":\"123456\"}]");
  // The flag 1 asks for a new password: the request carries UpdatePassFlag 1 and the page uses the
  // password wording.
  Dispatch("GetKelvoVerifyCode", {"0", "۰۹۱۲۱۲۳۴۵۶۷", "1"});
  EXPECT_EQ(Last().Field("UserPhoneNumber"), "09121234567");
  EXPECT_EQ(Last().Field("UpdatePassFlag"), "1");
  const std::string verify = Content("KelvoRegistry-popup-pagecontent");
  EXPECT_THAT(verify, HasSubstr("رمز عبور"));
  // The answer's RandomPass becomes the third send argument; the resend handler repeats the phone
  // and the flag 1.
  EXPECT_THAT(test::CommandsIn(verify),
              AllOf(Contains("VerifySendCode(\"0\",\"09121234567\",\"123456\")"),
                    Contains("KelvoRgstEditPhoneNumber(0)"),
                    Contains("GetKelvoVerifyCode(0,\"09121234567\",1)")));
  page.Clear();
  // An empty answer draws no page but does raise a toast.
  Serve("KelvoGetVerifyCode", "[]");
  Dispatch("GetKelvoVerifyCode", {"0", "09121234567", "0"});
  EXPECT_EQ(Content("KelvoRegistry-popup-pagecontent"), "<none>");
  EXPECT_FALSE(Toasts().empty());
}

// A code asked for after a sign-out never names the account that left.
TEST_F(RegistrationTest, SignOutForgetsTheAccountAndVerificationSignsInByNationalCode) {
  SignIn(1, 0xffffff);
  // Logging out sets UserID to 0, so the resend handler after registration names user 0.
  form.Feature<TSession>()->LogOut();
  EXPECT_EQ(form.UserID, 0);
  Serve("KelvoRgstInUp", "[{\"Msg\":\"\",\"ToastFlag\":true,\"ExexFuncFlag\":true}]");
  Dispatch("KelvoRegisterInsert", {"S", "R", "09121234567", "0012345678", "1", "", "-1", "-1"});
  EXPECT_THAT(test::CommandsIn(Content("KelvoRegistry-popup-pagecontent")),
              Contains("GetKelvoVerifyCode(0,\"09121234567\",0)"));
  Serve("Login", "[]");
  // The login uses the national code given at registration as the user name and the typed code as
  // the password.
  Dispatch("KelvoRgstLogin", {"654321"});
  EXPECT_EQ(Last().Field("SP"), "Login");
  EXPECT_EQ(Last().Field("UserName"), "0012345678");
  EXPECT_EQ(Last().Field("UserPass"), "654321");
}

TEST_F(RegistrationTest, RecoveryAndPhonePages) {
  nav().ResetStack({0});
  // Recovery asks for the national code through ten digit inputs, PhInput0 to PhInput9.
  Dispatch("KelvoGetPassWordpage", {});
  EXPECT_EQ(Content("KelvoRegistry-title"), "بازیابی رمز عبور");
  EXPECT_THAT(Content("KelvoRegistry-popup-pagecontent"),
              AllOf(HasSubstr("id=\"PhInput9\""), Not(HasSubstr("PhInput10"))));
  EXPECT_THAT(test::CommandsIn(Content("KelvoRegistry-popup-pagecontent")),
              Contains("GetCodeMelli()"));
  Serve("KelvoSendUserPassSMS", "[{\"Msg\":\"sent\",\"ToastFlag\":true}]");
  // Persian digits reach the server as ASCII in UserMcode, and the answer's message is toasted.
  Dispatch("SendSMSKelvoVerifyCode", {"۰۰۱۲۳۴۵۶۷۸"});
  EXPECT_EQ(Last().Field("UserMcode"), "0012345678");
  EXPECT_THAT(Toasts(), ::testing::Contains("sent"));

  // The phone page has eleven inputs, PhInput10 down to PhInput0, for user 17.
  Dispatch("KelvoInPhoneNumberPage", {"17"});
  const std::string phone = Content("KelvoRegistry-popup-pagecontent");
  // The number starts with 09, and those two digits cannot change.
  EXPECT_THAT(InputTag(phone, "PhInput10"), AllOf(HasSubstr("value=\"0\""), HasSubstr("disabled")));
  EXPECT_THAT(InputTag(phone, "PhInput9"), AllOf(HasSubstr("value=\"9\""), HasSubstr("disabled")));
  EXPECT_THAT(InputTag(phone, "PhInput8"), Not(HasSubstr("disabled")));
  // The closing '>' is added back so that CommandsIn sees a whole tag; the input's handler carries
  // the user id as text and its index.
  EXPECT_THAT(test::CommandsIn(InputTag(phone, "PhInput0") + ">"),
              Contains("GetPhoneNumber(\"17\",0)"));
  const std::vector<int> before = form.Stack.Codes();
  Serve("SetPhoneNumber", "[{\"Msg\":\"ok\",\"ToastFlag\":true,\"ExecFlag\":true}]");
  // Setting the phone sends the user id and the number, and on success pops one place off the
  // stack.
  Dispatch("InPhoneNumber", {"09121234567", "17"});
  EXPECT_EQ(Last().Field("UserId"), "17");
  EXPECT_EQ(Last().Field("UserPhoneNumber"), "09121234567");
  EXPECT_EQ(form.Stack.size(), before.size() - 1);
}

TEST_F(RegistrationTest, PhoneNumberCheckAsksOnlyWithoutANumber) {
  // The third argument is appended to the login row to set the stored phone number.
  SignIn(1, 0xffffff, ",\"UserPhoneNumber\":\"09121234567\"");
  EXPECT_TRUE(registration().PhoneNumberCheck());
  EXPECT_TRUE(page.CallsOf("KelvoCustomDialog").empty());
  SignIn(1, 0xffffff, ",\"UserPhoneNumber\":\"\"");
  EXPECT_FALSE(registration().PhoneNumberCheck());
  // Without a number, the dialog's fifth argument opens the phone page for user 17.
  EXPECT_EQ(page.CallsOf("KelvoCustomDialog").back().args.at(4),
            "KelvoSch:KelvoInPhoneNumberPage(17)");
}

// ---- school membership ----

TEST_F(RegistrationTest, SchoolCodePanelShowsTheSchoolOrTheRedRow) {
  // Role 3 with no permissions; the school-code panel pushes place 52 on top of 5.
  SignIn(3, 0);
  nav().ResetStack({0, 1, 2, 5});
  Dispatch("KelvoRegisterSchoolCode", {});
  EXPECT_EQ(form.Stack.back(), 52);
  EXPECT_THAT(Content("panel-popup-page"), HasSubstr("id=\"RgstSchlcode\""));
  EXPECT_THAT(test::CommandsIn(Content("panel-popup-page")), Contains("SabtCodeSchoolGetInfo()"));
  // The teacher's own class list stays as it was.
  WithClasses();
  Serve("KelvoRgstSchlCode", kSchool);
  Dispatch("KelvoRegisterSabtCodeSchoolGetInfo", {"1001"});
  EXPECT_THAT(Content("ClassListCard"),
              AllOf(HasSubstr("kv-good"), HasSubstr("<select id=\"RgstClass\"")));
  // Both a known and an unknown code show a save handler that carries role 3.
  EXPECT_THAT(test::CommandsIn(Content("ClassListCard")), Contains("SabtCodeSchool(3)"));
  Serve("KelvoRgstSchlCode", "[]");
  Dispatch("KelvoRegisterSabtCodeSchoolGetInfo", {"9"});
  EXPECT_THAT(Content("ClassListCard"),
              AllOf(HasSubstr("kv-bad"), HasSubstr("لطفا مجددا کد وارد شده را بررسی نمایید."),
                    Not(HasSubstr("RgstClass"))));
  EXPECT_THAT(test::CommandsIn(Content("ClassListCard")), Contains("SabtCodeSchool(3)"));
  EXPECT_EQ(form.ClassListMemTable.RecordCount(), 2);

  Serve("KelvoRgstSabtCodeSchl", "[{\"Msg\":\"ok\",\"ToastFlag\":true,\"ExecFlag\":true}]");
  // Saving sends user, role, school and class, and then leaves place 52.
  Dispatch("KelvoRegisterSabtCodeSchool", {"1", "101"});
  EXPECT_EQ(Last().Field("UserId"), "17");
  EXPECT_EQ(Last().Field("UserRol"), "3");
  EXPECT_EQ(Last().Field("UserSchlId"), "1");
  EXPECT_EQ(Last().Field("ClassId"), "101");
  EXPECT_NE(form.Stack.back(), 52);
}

TEST_F(RegistrationTest, ApprovalListAndItsChanges) {
  SignIn(4, 0xffffff);
  Serve("SelectNotRgstedUser",
        "[{\"UserId\":31,\"UserSname\":\"<script>x</script>\",\"UserLname\":\"A\","
        "\"UserName\":\"0011\",\"UserRol\":1,\"UserRgstFlag\":false},"
        "{\"UserId\":32,\"UserSname\":\"B\",\"UserLname\":\"C\",\"UserName\":\"0022\","
        "\"UserRol\":2,\"UserRgstFlag\":true}]");
  Dispatch("SelectNotRgstedUser", {});
  // The list is asked for with school id 5, which comes from the signed-in row.
  EXPECT_EQ(Last().Field("UserSchlId"), "5");
  const std::string list = Content("panel-popup-page");
  EXPECT_THAT(list, AllOf(HasSubstr("&lt;script&gt;"), Not(HasSubstr("<script>")),
                          HasSubstr("کد ملی: 0011"), HasSubstr("کاربری: معلم")));
  // Each button carries the flag it would set: the unapproved user 31 gets 1 and the approved user
  // 32 gets 0.
  EXPECT_THAT(test::CommandsIn(list), AllOf(Contains("RgstedUserChange(\"31\",\"1\",1)"),
                                            Contains("RgstedUserChange(\"32\",\"2\",0)")));

  struct Case {
    std::string flag, answer, label, button;
  };
  // Setting 0 shows the not-approved label with a button that offers 1, and setting 1 shows the
  // reverse. A false ExecFlag leaves the label and button undrawn.
  const Case cases[] = {
      {"0", "true", "(تایید نشده است.)", "RgstedUserChange(\"32\",\"2\",1)"},
      {"1", "true", "(تایید شده است.)", "RgstedUserChange(\"32\",\"2\",0)"},
      {"1", "false", "<none>", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag + c.answer);
    page.Clear();
    Serve("UserRgstFlagChange",
          "[{\"Msg\":\"m\",\"ToastFlag\":true,\"ExecFlag\":" + c.answer + "}]");
    Dispatch("UserRgstFlagChange", {"32", "2", c.flag});
    // StdParenUserId is always sent as -1 here.
    EXPECT_EQ(Last().Field("StdParenUserId"), "-1");
    EXPECT_EQ(Last().Field("RgstFlag"), c.flag);
    const std::string label = Content("RgstName32");
    if (c.label == "<none>")
      EXPECT_EQ(label, "<none>");
    else
      EXPECT_THAT(label, HasSubstr(c.label));
    const std::string button = Content("Rgstbtn32");
    if (c.button == "<none>")
      EXPECT_EQ(button, "<none>");
    else
      EXPECT_THAT(test::CommandsIn(button), ElementsAre(c.button));
  }
}

TEST_F(RegistrationTest, EmptyApprovalListLeavesThePanelEmpty) {
  SignIn(4, 0xffffff);
  for (const std::string answer : {"[]", "Err"}) {
    page.Clear();
    Serve("SelectNotRgstedUser", answer);
    Dispatch("SelectNotRgstedUser", {});
    EXPECT_EQ(Content("panel-popup-page"), "");
    EXPECT_TRUE(Toasts().empty());
  }
}

// Builds a table from literal JSON the way server answers are loaded, for the builders that take a
// TMemTable.
TMemTable Table(std::string json) {
  TMemTable t;
  json.insert(0, " ");  // the answer's leading character, which the loader drops
  FillTableFromJson(json, t);
  return t;
}

// Every text and id of the registration screens that comes from the server
// or the user, filled with each hostile value: the markup keeps its shape and
// its handlers stay calls with literal arguments.
TEST(RegistrationMarkupTest, HostileValuesStayText) {
  // A school whose three fields all hold the hostile value.
  const auto school = [](const std::string& v) { return TSchoolOfCode{v, v, v}; };
  const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
      builders = {
          {"form", [](const std::string& v) {
             return KelvoRegisterCreate({v, v, v, v, v, v, v});
           }},
          {"summary", [&](const std::string& v) {
             // Role "3" is fixed so that the summary takes the class-list branch for a known
             // school.
             return KelvoRegisterCheckInfoPageCreate({v, v, v, v, "3", v, v}, school(v));
           }},
          {"unknown school", [](const std::string& v) {
             // With no school, the unknown-school row is drawn, and here the role is hostile too.
             return KelvoRegisterCheckInfoPageCreate({v, v, v, v, v, v, v}, std::nullopt);
           }},
          {"verify page", [](const std::string& v) { return KelvoVerifyPageCreate(7, v, v, true); }},
          {"phone page", [](const std::string& v) { return GetPhoneNumberPageHtmlCreate(v, 1); }},
          {"school code detail", [](const std::string& v) {
             // Dumping v as JSON makes it a string literal, so the table holds v unchanged
             // whatever it contains.
             const std::string j = nlohmann::json(v).dump();
             TMemTable classes = Table("[{\"schlName\":" + j + ",\"schlLevel\":" + j +
                                       ",\"schlId\":1,\"ClassId\":101,\"ClassName\":" + j + "}]");
             return CreatePanelSchoolCodeDetail(classes, 3);
           }},
          {"approval list", [](const std::string& v) {
             // Roles 1 and 9 and both approval flags cover both label and button variants.
             return RgstedUsersCreate({{"31", v, v, v, 1, false}, {"32", v, v, v, 9, true}});
           }},
      };
  for (const auto& [name, build] : builders) {
    SCOPED_TRACE(name);
    EXPECT_THAT(test::HostileFaults(build), IsEmpty());
  }
}

// The server's code went into the send handler as written: a quote in it
// ended the script string, and the rest ran in the page.
TEST(RegistrationMarkupTest, TheServersCodeReachesThePageFunctionAsOneArgument) {
  // A quote, a parenthesis and a line comment must stay inside the third argument, with the quote
  // escaped as \".
  const std::string code = "\");alert(1);//";
  EXPECT_THAT(test::CommandsIn(KelvoVerifyPageCreate(7, "0912", code, false)),
              Contains("VerifySendCode(\"7\",\"0912\",\"\\\");alert(1);//\")"));
}

// A class or user whose id is not a number is left out, never written into
// the page as text.
TEST(RegistrationMarkupTest, RowsWithoutANumericIdAreLeftOut) {
  // The first ClassId is not a number and is dropped; the second is in Persian digits, is read as
  // 102 and is kept.
  TMemTable classes = Table(
      "[{\"ClassId\":\"1' onmouseover='x\",\"ClassName\":\"bad\"},"
      "{\"ClassId\":\"۱۰۲\",\"ClassName\":\"8B\"}]");
  const std::string select = RegisterClassCard(classes).Str();
  EXPECT_THAT(select, AllOf(HasSubstr("value=\"102\""), Not(HasSubstr("bad"))));
  // The user whose id holds script text is dropped, while user 32 is kept.
  const std::string users =
      RgstedUsersCreate({{"x\");alert(1)//", "Bad", "User", "1", 1, false}, {"32", "B", "C", "2", 1, true}});
  EXPECT_THAT(users, AllOf(HasSubstr("RgstName32"), Not(HasSubstr("Bad"))));
}

}  // namespace
}  // namespace kelvo::test
