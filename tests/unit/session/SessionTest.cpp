/*
 * Tests sign-in, account choice, password change, sign-out and offline use against a local
 * TestApiServer. Config points both API addresses at the server, and handlers registered per
 * stored-procedure name supply the answers. Run sends a page command and then runs the UI
 * continuations its requests queued, so results can be checked on the next line. Stored values are
 * read from TMKelvoSet.ini in the test folder, decoded through TSettings or as raw text.
 * AccountLeftovers fills per-account state across features to check that leaving an account clears
 * it. OfflineTest covers answers kept in the folder's kept directory, the offline banner and its
 * retry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "FormFixture.h"
#include "app/FileTransfer.h"
#include "app/Connectivity.h"
#include "app/Navigation.h"
#include "app/Session.h"
#include "bus/ServiceMap.h"
#include "classes/OnlineClasses.h"
#include "classes/PlatformClasses.h"
#include "classwork/Announcements.h"
#include "classwork/Attendance.h"
#include "classwork/Grades.h"
#include "classwork/Timetable.h"
#include "exams/ExamState.h"
#include "exams/ExamTaking.h"
#include "messaging/Polling.h"
#include "net/FieldCipher.h"
#include "screens/Segments.h"
#include "support/SafeMarkup.h"
#include "unit/net/TestApiServer.h"
#include "util/Log.h"

namespace kelvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using Call = FakePageHost::Call;
using nlohmann::json;

// One account row of the Login answer. The Bg fields use a number, numeric text and empty text, so
// one row exercises all three badge parsings.
json LoginRow(int id, int rol, const std::string& school) {
  return {{"UserId", id},
          {"UserRol", rol},
          {"schlName", school},
          {"UserSchlId", 1},
          {"UserRgstFlag", true},
          {"schlLogoLink", "school.png"},
          {"WinAppVersion", 601},
          {"WinAppLink", "https://example.org/kelvo.exe"},
          {"WinForceDownloadFlag", false},
          {"BgHomework", 2},
          {"BgMessage", "3"},
          {"BgNews", ""}};
}

// The Op answer: one character, then the rows.
std::string Answer(const json& rows) {
  // For example, rows [] give "x[]", which the sign-in tests use as a reply with no accounts.
  return "x" + rows.dump();
}

class SessionTest : public FormFixture {
 protected:
  TKelvoConfig Config() override {
    TKelvoConfig config = FormFixture::Config();
    // Both addresses point at the test server, so a fallback after a failure reaches the same
    // handlers.
    config.ApiPrimary = server.Url();
    config.ApiFallback = server.Url();
    return config;
  }
  TSession& Session() { return *Form().Feature<TSession>(); }
  TNavigation& Nav() { return *Form().Feature<TNavigation>(); }
  void AnswerLogin(const json& rows) {
    // The answer text is built once, when the handler is registered, and captured by value.
    server.On("Login", [text = Answer(rows)](const ReceivedRequest&) { return text; });
  }
  void AnswerLoginWith(std::string text) {
    server.On("Login", [text](const ReceivedRequest&) { return text; });
  }
  // Runs a command and the continuations its requests queue.
  void Run(const std::string& address) {
    Command(address);
    // Without this, the continuations of the requests the command sent would not have run when the
    // test checks.
    ui.RunPending();
  }
  // Stored decodes through TSettings. RawStored returns the text as written in the file, which is
  // how the tests see that the password is not written in plain text.
  std::string Stored(const std::string& key) { return TSettings(folder).Read(key); }
  std::string RawStored(const std::string& key) {
    std::ifstream in(folder / "TMKelvoSet.ini");
    std::stringstream s;
    s << in.rdbuf();
    return RawSettingsValue(s.str(), key);
  }
  void StoreCredentials(const std::string& user, const std::string& pass) {
    ASSERT_TRUE(TSettings(folder).Write({{"User", user}, {"Pass", pass}}));
  }
  std::vector<std::string> SectionsRun;
  // Swaps four drawing sections for recorders of their name and first argument, so tests check
  // what ran without building its markup.
  void RecordSections() {
    for (const char* name :
         {"ProfileValue", "DrowHome", "SurveyCheckOptional", "CreatePanelChangePassword"})
      Form().Sections.Replace(name, [this, name](const TSectionArgs& args) {
        SectionsRun.push_back(std::string(name) + (args.empty() ? "" : "(" + args[0] + ")"));
      });
  }

  TestApiServer server;
};

TEST_F(SessionTest, OneAccountSignsInStraightToTheMainPage) {
  AnswerLogin(json::array({LoginRow(1001, 1, "دبستان نمونه")}));
  RecordSections();
  // Set before sign-in so the test can see that signing in clears them.
  Form().ClassStringList = Text("old");
  Form().CurentClassId = 7;
  Run("LogIn('1111111111','teacher1')");

  const auto got = server.Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Field("SP"), "Login");
  EXPECT_EQ(got[0].Field("UserName"), "1111111111");
  EXPECT_EQ(got[0].Field("UserPass"), "teacher1");
  EXPECT_EQ(got[0].Field("UserAppVersion"), "601");
  // The client reports its version and device in every sign-in post.
  EXPECT_EQ(got[0].Field("UserDevice"), "Win (IE-Version 605.1.15)");

  EXPECT_EQ(Form().UserID, 1001);
  EXPECT_EQ(Form().CurentUser, 1);
  EXPECT_EQ(Form().UserMeliCode, "1111111111");
  EXPECT_THAT(page.loadedPages, ElementsAre(Form().Config().MainPagePath()));
  EXPECT_THAT(SectionsRun, ElementsAre("ProfileValue(1)"));
  // BgMessage arrives as the text "3" and is read as 3. The empty BgNews text reads as 0.
  EXPECT_EQ(Form().BgArray.At(5)->BgValue, 2);   // BgHomework
  EXPECT_EQ(Form().BgArray.At(13)->BgValue, 3);  // BgMessage, sent as text
  EXPECT_EQ(Form().BgArray.At(11)->BgValue, 0);  // BgNews, empty
  EXPECT_TRUE(Form().ClassStringList.Empty());
  EXPECT_EQ(Form().CurentClassId, 0);
  EXPECT_EQ(Stored("User"), "1111111111");
  EXPECT_EQ(Stored("Pass"), "teacher1");
  EXPECT_EQ(Stored("UId"), "1001");
  // The decoded value matches the password, but the file's text does not.
  EXPECT_NE(RawStored("Pass"), "teacher1");
  EXPECT_EQ(page.CallsOf("ShowPreloader").size(), 2u);
}

TEST_F(SessionTest, SeveralAccountsAreListedForTheUserToChoose) {
  AnswerLogin(json::array({LoginRow(1008, 1, "دبستان | نمونه"), LoginRow(1009, 6, "دبیرستان"),
                           LoginRow(1010, 9, "هنرستان")}));
  Run("LogIn('7777777777','twoschools1')");

  const auto lists = page.CallsOf("LoginRol");
  ASSERT_EQ(lists.size(), 1u);
  // Accounts are joined into one '|'-separated string. The '|' inside the first school's name
  // becomes '¦', so the separator stays unambiguous.
  EXPECT_EQ(lists[0].args[0], "1008|دبستان ¦ نمونه|معلم|1009|دبیرستان|معاون|1010|هنرستان|");
  EXPECT_EQ(lists[0].args[1], "-1");
  EXPECT_TRUE(page.loadedPages.empty());
  // The password is stored before an account is chosen.
  EXPECT_EQ(Stored("Pass"), "twoschools1");

  // The page answers with the chosen account: a deputy works as a manager.
  Run("LogInDetailsFill(1009,True)");
  EXPECT_EQ(Form().UserID, 1009);
  // Role 6 is given CurentUser 4, as the existing comment says a deputy works as a manager.
  EXPECT_EQ(Form().CurentUser, 4);
  EXPECT_EQ(Stored("UId"), "1009");
  EXPECT_EQ(page.loadedPages.size(), 1u);
}

TEST_F(SessionTest, AnAccountThatIsNotInTheAnswerChangesNothing) {
  AnswerLogin(json::array({LoginRow(1008, 1, "a"), LoginRow(1009, 4, "b")}));
  Run("LogIn('7777777777','twoschools1')");
  Form().ClassStringList = Text("kept");
  page.Clear();
  // Id 4242 is not among the rows of the Login answer, so the choice is ignored: nothing drawn,
  // loaded or stored, and UserID stays 0.
  Run("LogInDetailsFill(4242,True)");
  EXPECT_EQ(Form().UserID, 0);
  EXPECT_EQ(Form().CurentUser, 0);
  EXPECT_EQ(Form().ClassStringList.Str(), "kept");
  EXPECT_TRUE(page.calls.empty());
  EXPECT_TRUE(page.loadedPages.empty());
  EXPECT_EQ(Stored("UId"), "");
}

TEST_F(SessionTest, ChoosingAnotherAccountOnTheMainPageRedrawsHome) {
  AnswerLogin(json::array({LoginRow(1008, 1, "a"), LoginRow(1009, 4, "b")}));
  RecordSections();
  Run("LogIn('7777777777','twoschools1')");
  Run("LogInDetailsFill(1008,True)");
  // The stack has the side panel (5) and the account list (21) over the school part.
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2, 5, 21});
  SectionsRun.clear();
  // False marks a choice made on the main page. Home is redrawn, and the two codes above the
  // school part are popped.
  Run("LogInDetailsFill(1009,False)");
  EXPECT_EQ(Form().CurentUser, 4);
  EXPECT_THAT(SectionsRun, ElementsAre("ProfileValue(1)", "DrowHome(1)"));
  // The account list closes, and the side panel under it.
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
}

TEST_F(SessionTest, WrongCredentialsShowTheDialogAndStoreNothing) {
  // Zero rows means wrong credentials. No settings file is written, and the failure count stays 0.
  AnswerLoginWith("x[]");
  Run("LogIn('1111111111','wrong')");
  EXPECT_THAT(page.CallsOf("ShowDialogMsg"),
              ElementsAre(Call{"ShowDialogMsg", {"نام کاربری یا رمز عبور وارد شده اشتباه است."}}));
  EXPECT_GE(shell.pageViewShown, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "TMKelvoSet.ini"));
  EXPECT_EQ(Form().TryLoginCount, 0);
}

TEST_F(SessionTest, FailuresEscalateToTheSupportPhoneOnTheFourth) {
  // "Err" is not an Op answer, so each sign-in counts as a failure.
  AnswerLoginWith("Err");
  for (int i = 0; i < 4; ++i) Run("LogIn('1111111111','teacher1')");
  const auto shown = page.CallsOf("ShowDialogMsgTrylogin");
  ASSERT_EQ(shown.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_THAT(shown[i].args[0], HasSubstr("1-از اتصال دستگاه"));
  // On the fourth failure the message carries the support phone from Config instead of the
  // connection advice.
  EXPECT_EQ(shown[3].args[0], " در صورت لزوم با شماه تلفن 021-1234 تماس حاصل فرمایید.");
  // A later success does not reset the count.
  AnswerLogin(json::array({LoginRow(1001, 1, "a")}));
  Run("LogIn('1111111111','teacher1')");
  EXPECT_EQ(Form().TryLoginCount, 4);
}

TEST_F(SessionTest, PersianDigitsAreSentAndStoredAsAscii) {
  AnswerLogin(json::array({LoginRow(1001, 1, "a")}));
  // Persian digits are turned into ASCII in the sent name and password, the stored password and
  // UserMeliCode.
  Run("LogIn('۱۱۱۱۱۱۱۱۱۱','pass۱۲۳')");
  EXPECT_EQ(server.Received()[0].Field("UserName"), "1111111111");
  EXPECT_EQ(server.Received()[0].Field("UserPass"), "pass123");
  EXPECT_EQ(Stored("Pass"), "pass123");
  EXPECT_EQ(Form().UserMeliCode, "1111111111");
}

TEST_F(SessionTest, TheUpdateIsOfferedOnlyForANewerVersion) {
  struct Case {
    int version;
    bool forced;
    std::vector<Call> expected;
  };
  const std::string link = "https://example.org/kelvo.exe";
  // The running version is 601, so only 602 offers an update. A forced offer passes "1" and an
  // optional one passes "2".
  const Case cases[] = {
      {601, true, {}},
      {600, false, {}},
      {602, true, {{"UpdateAppDialog", {link, "1"}}}},
      {602, false, {{"UpdateAppDialog", {link, "2"}}}},
  };
  for (const auto& c : cases) {
    page.Clear();
    Session().VersionCheck(c.version, link, c.forced);
    EXPECT_EQ(page.CallsOf("UpdateAppDialog"), c.expected) << c.version << c.forced;
  }
}

TEST_F(SessionTest, TheMainPageShowsTheWorkModePageAndTheOffers) {
  json row = LoginRow(1010, 1, "مدرسه <b>");
  row["UserSchlId"] = 2;
  // With the registration flag false, the main page offers the school-code dialog checked below.
  row["UserRgstFlag"] = false;
  row["WinAppVersion"] = 602;
  row["WinForceDownloadFlag"] = true;
  AnswerLogin(json::array({row}));
  Run("LogIn('8888888888','newuser1')");
  Form().Feature<TNavigation>()->ResetStack({0});
  page.Clear();
  Run("MainPageloaded()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
  const auto frame = page.CallsOf("JsRunSimple");
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].args[1], "MainPage-page");
  EXPECT_THAT(test::CommandsIn(frame[0].args[0]),
              IsSupersetOf({"KelvoSchoolMainPage()", "LogOut()", "SOnlClssGetEducationalBase()"}));
  EXPECT_THAT(frame[0].args[0], HasSubstr("aria-label=\"منو\""));
  // The school name is written as escaped text, so <b> arrives as &lt;b&gt;.
  EXPECT_THAT(frame[0].args[0], HasSubstr("مدرسه &lt;b&gt;"));
  EXPECT_THAT(frame[0].args[0], HasSubstr("../svg/university.svg"));
  // 602 is newer than 601, so loading the main page also offers the forced update.
  EXPECT_EQ(page.CallsOf("UpdateAppDialog").size(), 1u);
  const auto dialog = page.CallsOf("KelvoCustomDialog");
  ASSERT_EQ(dialog.size(), 1u);
  EXPECT_EQ(dialog[0].args[2], "ثبت کد");
  EXPECT_EQ(dialog[0].args[4], "KelvoSch:KelvoRegisterSchoolCode()");
}

TEST_F(SessionTest, TheSchoolPartStartsPollingAndBackReturnsToWorkMode) {
  RecordSections();
  Form().Feature<TNavigation>()->ResetStack({0, 1});
  // Entering the school part pushes 2 and starts the message and exam-submission polls.
  Run("KelvoSchoolMainPage()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Form().Feature<TMessagePolling>()->NewMassageTimer.Enabled());
  EXPECT_TRUE(Form().Feature<TExamTaking>()->ExmSbtNhyTimer.Enabled());
  EXPECT_THAT(SectionsRun, ElementsAre("SurveyCheckOptional(1)", "DrowHome(1)"));
  const auto frame = page.CallsOf("JsRunSimple");
  ASSERT_EQ(frame.size(), 1u);
  for (const char* part : {"MsinPage_Navbar", "toolbarma", "tab-4", "ShowChat", "BgMessage"})
    EXPECT_THAT(frame[0].args[0], HasSubstr(part));
  EXPECT_THAT(test::CommandsIn(frame[0].args[0]),
              IsSupersetOf({"back()", "Navbar()", "TabPageClick(3)",
                            "SearchbarDisableMargin(\"MsinPage_Navbarinner\")"}));
  // The school frame's markup must have no unsafe parts.
  EXPECT_THAT(test::UnsafeMarkup(frame[0].args[0]), IsEmpty());
  page.Clear();
  // One back key press returns to {0,1} and redraws the work-mode page once.
  Form().BackKey();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
  ASSERT_EQ(page.CallsOf("JsRunSimple").size(), 1u);
  EXPECT_THAT(page.CallsOf("JsRunSimple")[0].args[0], HasSubstr("WorkModeSchool"));
}

TEST_F(SessionTest, PasswordChange) {
  AnswerLogin(json::array({LoginRow(1001, 1, "a")}));
  Run("LogIn('1111111111','teacher1')");
  int result = 0;
  // The handler reads result by reference, so the test can change the server's verdict between
  // calls.
  server.On("ChengPass", [&](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("UserId"), "1001");
    EXPECT_EQ(r.Field("OE"), "Op");
    return "x[{\"Result\":" + std::to_string(result) + "}]";
  });
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2});
  // Opening the panel pushes 51 and passes "2" to the toolbar class toggle, where closing it in
  // the navigation table passes "1".
  Run("PassPagePanelOpen(True)");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2, 51}));
  EXPECT_THAT(page.CallsOf("AddOrRemoveClass"),
              ElementsAre(Call{"AddOrRemoveClass", {"2", ".display-none", "panel-popup-toolbar"}}));

  // Refused as a repeated password: the stored one stays, the panel stays.
  Run("ModifyPassword('teacher1')");
  EXPECT_EQ(page.CallsOf("ShowToastMsg").back().args[0], "رمز عبور وارد شده تکراری میباشد.");
  EXPECT_EQ(Stored("Pass"), "teacher1");
  EXPECT_EQ(Form().Stack.back(), 51);

  result = 1;
  // The Persian digit is sent and stored as ASCII 9. On success the client pops 51 and updates the
  // password it holds.
  Run("ModifyPassword('new۹')");
  EXPECT_EQ(server.Received().back().Field("Pass"), "new9");
  EXPECT_EQ(page.CallsOf("ShowToastMsg").back().args[0], "با موفقیت ثبت شد");
  EXPECT_EQ(Stored("Pass"), "new9");
  EXPECT_EQ(Session().GetCurentPass(), "new9");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));

  server.On("ChengPass", [](const ReceivedRequest&) { return "Err"; });
  // An answer that cannot be read shows the connection dialog, and the stored password stays as it
  // was.
  Run("ModifyPassword('other')");
  EXPECT_EQ(page.CallsOf("ShowDialogMsg").back().args[0],
            "لطفا اتصال به اینترنت خود را بررسی کرده دوباره تلاش نمایید");
  EXPECT_EQ(Stored("Pass"), "new9");
}

TEST_F(SessionTest, SignOutForgetsTheCredentialsAndTheSession) {
  AnswerLogin(json::array({LoginRow(1001, 1, "a")}));
  // The profile's own request is not a sign-in post.
  RecordSections();
  Run("LogIn('1111111111','teacher1')");
  Form().Feature<TMessagePolling>()->NewMassageTimer.SetEnabled(true);
  Form().Feature<TServiceMap>()->PosRefreshTimer.SetEnabled(true);
  Form().StudentStringList = Text("s");
  Form().StdID = 3;
  Form().CurentStudentId = "12";

  // An answer still on its way when the user signs out is dropped.
  std::vector<std::string> late;
  server.On("ClassList", [](const ReceivedRequest&) { return "x[{\"A\":1}]"; });
  // Sent before sign-out. Its rows continuation must not run once LogOut has been handled.
  Form()
      .Requester.Request(ApiRequest{"ClassList", {}, "Op"})
      .OnRows([&](TMemTable&) { late.push_back("rows"); })
      .Send();
  page.loadedPages.clear();
  Command("LogOut()");
  ui.RunPending();
  EXPECT_TRUE(late.empty());

  EXPECT_EQ(RawStored("User"), "");
  EXPECT_EQ(RawStored("Pass"), "");
  // Sign-out clears the name and password but keeps UId.
  EXPECT_EQ(Stored("UId"), "1001");
  EXPECT_THAT(page.loadedPages, ElementsAre(Form().Config().FirstPagePath()));
  EXPECT_FALSE(Form().Feature<TMessagePolling>()->NewMassageTimer.Enabled());
  EXPECT_FALSE(Form().Feature<TServiceMap>()->PosRefreshTimer.Enabled());
  EXPECT_TRUE(Form().StudentStringList.Empty());
  EXPECT_EQ(Form().StdID, 0);
  EXPECT_EQ(Form().CurentStudentId, "0");
  // Nobody is signed in: a verification code asked for now names no account.
  EXPECT_EQ(Form().UserID, 0);

  // The next start waits on the first page.
  page.Clear();
  Form().firstPageloaded();
  EXPECT_THAT(page.CallsOf("JsRunSimple"),
              ElementsAre(Call{"JsRunSimple", {"ورژن 6.0.1", "FirstpageVrsion"}}));
  // Two hits: the sign-in and the ClassList request. With no credentials stored, the first page
  // sends nothing.
  EXPECT_EQ(server.Hits(), 2u);
}

// The tables, timers and choices each feature keeps for the account signed in.
struct AccountLeftovers {
  explicit AccountLeftovers(TMainForm& form) : f(form) {}

  // Pointers into each feature's tables, so Fill and ExpectGone work on the same objects.
  std::vector<TMemTable*> Tables() {
    auto& segments = *f.Feature<TSegments>();
    auto& exams = *f.Feature<TExamState>();
    return {&f.Feature<TTimetable>()->BarnameClasiMemTable,
            &f.Feature<TAttendance>()->TmpMemTable,
            &f.Feature<TAnnouncements>()->TmpMemTable,
            &f.Feature<TGrades>()->FDMemTableTmp,
            &segments.MessageContact1MemTable,
            &segments.MessageContact2MemTable,
            &segments.MessageContact3MemTable,
            &f.Feature<TServiceMap>()->DriverMemTable,
            &f.Feature<TOnlineClasses>()->OnlineClassMemTable,
            &f.Feature<TPlatformClasses>()->SOnlClssMemTable,
            &exams.ExamMemTable,
            &exams.ExamQstionMemTable};
  }
  std::vector<TTimer*> Timers() {
    return {&f.Feature<TServiceMap>()->PosRefreshTimer, &f.Feature<TExamState>()->ExamTimer};
  }
  void Fill() {
    for (TMemTable* t : Tables())
      t->Assign({{"Id", FieldType::Integer}}, {{FieldValue::Integer(1)}});
    for (TTimer* t : Timers()) t->SetEnabled(true);
    f.Feature<TExamState>()->CurentExamId = "40";
    f.Feature<TFileTransfer>()->FileNameTemp = "/home/u/answer.pdf";
    f.ClassStringList = f.StudentStringList = Element("li").Add("list");
    f.ClassName = f.StudentName = "name";
    f.StdID = 3;
    f.CurentClassId = 5;
    f.CurentStudentId = "12";
    f.CurentCrsId = "7";
    f.PanelDrowFlag = true;
    f.BgArray.At(1)->BgValue = 4;  // BgOnlineClass: not in the sign-in row
  }
  // leave labels each failure with the command that should have cleared the state.
  void ExpectGone(const std::string& leave) {
    for (TMemTable* t : Tables()) EXPECT_TRUE(t->IsEmpty()) << leave;
    for (TTimer* t : Timers()) EXPECT_FALSE(t->Enabled()) << leave;
    EXPECT_EQ(f.Feature<TExamState>()->CurentExamId, "") << leave;
    EXPECT_EQ(f.Feature<TFileTransfer>()->FileNameTemp, "") << leave;
    // The four values are joined, so the check passes only if every one of them is empty.
    EXPECT_EQ((f.ClassStringList + f.StudentStringList).Str() + f.ClassName + f.StudentName, "")
        << leave;
    EXPECT_EQ(f.StdID, 0) << leave;
    EXPECT_EQ(f.CurentClassId, 0) << leave;
    EXPECT_EQ(f.CurentStudentId, "0") << leave;
    EXPECT_EQ(f.CurentCrsId, "") << leave;
    EXPECT_FALSE(f.PanelDrowFlag) << leave;
    EXPECT_EQ(f.BgArray.At(1)->BgValue, 0) << leave;
  }
  TMainForm& f;
};

// What the features kept for one account is gone at sign-out and when another
// account is chosen, each feature clearing its own through the sign-out hook.
TEST_F(SessionTest, EveryFeatureForgetsTheAccountLeft) {
  AnswerLogin(json::array({LoginRow(1008, 1, "a"), LoginRow(1009, 4, "b")}));
  Run("LogIn('7777777777','twoschools1')");
  Run("LogInDetailsFill(1008,True)");
  AccountLeftovers kept(Form());
  // The same filled state must be cleared both by choosing another account and by signing out.
  for (const char* leave : {"LogInDetailsFill(1009,False)", "LogOut()"}) {
    kept.Fill();
    Run(leave);
    kept.ExpectGone(leave);
  }
}

// Choosing another class or child forgets the lists kept for the one before;
// the account's own choices stay.
TEST_F(SessionTest, AnotherClassForgetsTheListsOfTheOneBefore) {
  AccountLeftovers kept(Form());
  kept.Fill();
  // Clears the class and child lists. The grade, online-class and platform-class tables stay, and
  // so does the course choice.
  Form().ClassOrChildChangedFeatures();
  for (TMemTable* t : kept.Tables()) {
    const bool signInOnly = t == &Form().Feature<TGrades>()->FDMemTableTmp ||
                            t == &Form().Feature<TOnlineClasses>()->OnlineClassMemTable ||
                            t == &Form().Feature<TPlatformClasses>()->SOnlClssMemTable;
    EXPECT_EQ(t->IsEmpty(), !signInOnly);
  }
  EXPECT_EQ(Form().CurentCrsId, "7");
}

// Another account chosen inside the school part keeps the polls running, now
// for that account; signing out stops them.
TEST_F(SessionTest, PollsRunWhileTheSchoolPartIsOpen) {
  AnswerLogin(json::array({LoginRow(1008, 1, "a"), LoginRow(1009, 4, "b")}));
  Run("LogIn('7777777777','twoschools1')");
  Run("LogInDetailsFill(1008,True)");
  TTimer& messages = Form().Feature<TMessagePolling>()->NewMassageTimer;
  TTimer& submissions = Form().Feature<TExamTaking>()->ExmSbtNhyTimer;
  // Signing in alone does not start the polls; entering the school part does.
  EXPECT_FALSE(messages.Enabled()) << "not before the school part is entered";
  Run("KelvoSchoolMainPage()");
  Run("LogInDetailsFill(1009,False)");
  EXPECT_TRUE(messages.Enabled());
  EXPECT_TRUE(submissions.Enabled());
  Run("LogOut()");
  EXPECT_FALSE(messages.Enabled());
  EXPECT_FALSE(submissions.Enabled());
}

TEST_F(SessionTest, StoredCredentialsSignInOnTheFirstPage) {
  StoreCredentials("1111111111", "te\"acher1");
  AnswerLogin(json::array({LoginRow(1001, 1, "a")}));
  RecordSections();
  Form().firstPageloaded();
  ui.RunPending();
  // Stored credentials fill the password input first and then the name. The quote in the password
  // reaches both the input and the server unchanged.
  EXPECT_THAT(page.CallsOf("JsRunSetInputValue"),
              ElementsAre(Call{"JsRunSetInputValue", {"te\"acher1", "demo-password-1"}},
                          Call{"JsRunSetInputValue", {"1111111111", "demo-username-1"}}));
  // No version frame is drawn, because the page goes straight to sign-in.
  EXPECT_TRUE(page.CallsOf("JsRunSimple").empty());
  ASSERT_EQ(server.Hits(), 1u);
  EXPECT_EQ(server.Received()[0].Field("UserPass"), "te\"acher1");
  EXPECT_EQ(Form().User, "1111111111");
  EXPECT_EQ(Form().UserID, 1001);
}

TEST_F(SessionTest, AStoredNameWithoutPasswordWaitsForTheUser) {
  StoreCredentials("1111111111", "");
  Form().firstPageloaded();
  // The name is loaded but not written to the page, and no sign-in is sent.
  EXPECT_EQ(Form().User, "1111111111");
  EXPECT_TRUE(page.CallsOf("JsRunSetInputValue").empty());
  EXPECT_THAT(page.CallsOf("JsRunSimple"),
              ElementsAre(Call{"JsRunSimple", {"ورژن 6.0.1", "FirstpageVrsion"}}));
  EXPECT_EQ(server.Hits(), 0u);
}

TEST_F(SessionTest, AStoredPasswordThatDoesNotDecryptWaitsForTheUser) {
  std::ofstream(folder / "TMKelvoSet.ini")
      << "[Set]\nUser=" << EncryptField("1111111111") << "\nPass=not-a-cipher\n";
  // A sink that does nothing takes the log output during the load, and the default sink is
  // restored afterwards.
  SetLogSink([](LogLevel, const std::string&, const std::string&) {});
  Form().firstPageloaded();
  SetLogSink({});
  EXPECT_EQ(server.Hits(), 0u);
  EXPECT_TRUE(page.CallsOf("JsRunSetInputValue").empty());
  // The load falls back to the version frame, as it does with no password.
  EXPECT_EQ(page.CallsOf("JsRunSimple").size(), 1u);
}

TEST(SessionText, RoleNamesAndTheAccountList) {
  EXPECT_EQ(GetRolName(6), "معاون");
  EXPECT_EQ(GetRolName(3), "دانش آموز");
  // Roles with no name, such as 0 and 7, give an empty string. An empty table gives an empty
  // account list.
  EXPECT_EQ(GetRolName(0), "");
  EXPECT_EQ(GetRolName(7), "");
  TMemTable empty;
  EXPECT_EQ(LoginAccountList(empty), "");
}

// The school part's way back stands where reading starts (the navbar's
// first side, the right in this direction), first of its icons, and points
// the way it leads; every icon-only control has a name a reader says.
TEST(SchoolFrameTest, TheWayBackStandsFirstAndEveryIconHasAName) {
  const std::string frame = SchoolFrameHtml();
  const std::size_t start = frame.find("<div class=\"left\">");
  ASSERT_NE(start, std::string::npos);
  const std::size_t back = frame.find("id=\"SchoolBack\"");
  EXPECT_LT(start, back);
  // The first button after the side's start is also the last one before the back id, so the back
  // control is the first button on that side.
  EXPECT_EQ(frame.find("<button", start), frame.rfind("<button", back));
  EXPECT_NE(frame.find("arrow_forward", back), std::string::npos);
  // In this reading direction the way back is drawn as arrow_forward, and arrow_back appears
  // nowhere.
  EXPECT_EQ(frame.find("arrow_back"), std::string::npos);
  for (const char* name : {"بازگشت", "منو", "جستجو"})
    EXPECT_NE(frame.find(std::string("aria-label=\"") + name + "\""), std::string::npos) << name;
}

TEST(SchoolFrameTest, TheSchoolsNameAndLogoStayText) {
  // The same hostile value is passed as both the school name and the logo, and no fault may be
  // reported.
  EXPECT_THAT(test::HostileFaults([](const std::string& v) { return WorkModePageHtml(v, v); }),
              IsEmpty());
}

// ---- while the server is out of reach ----

class OfflineTest : public SessionTest {
 protected:
  void SetUp() override {
    // Every offline test signs in as role 2 with homework ready on the server.
    AnswerLogin(json::array({LoginRow(1002, 2, "دبستان نمونه")}));
    AnswerHomework("تمرین اول");
    RecordSections();
  }
  void AnswerHomework(const std::string& text) {
    server.On("StudentHomwork", [text](const ReceivedRequest&) {
      return Answer(json::array({{{"ID", 4}, {"TEXT", text}}}));
    });
  }
  void SignIn() { Run("LogIn('2222222222','parent1')"); }
  // A reading screen's load, as the homework list sends it.
  void OpenHomework() {
    // Records the homework text on success and "failed" on failure, so shown lists every time the
    // screen was drawn.
    Form()
        .Requester.Request({"StudentHomwork", {{"ID", "1002"}, {"Course", "-1"}}, kKindOp})
        .OnRows([this](TMemTable& t) { shown.push_back(t.AsString("TEXT")); })
        .OnFail([this] { shown.push_back("failed"); })
        .Send();
    ui.RunPending();
  }
  // The last thing the banner was told: its markup, "" when taken away.
  std::optional<std::string> Banner() {
    const auto calls = page.CallsOf("OfflineBanner");
    // nullopt means the banner was never told anything. "" means it was taken away.
    if (calls.empty()) return std::nullopt;
    return calls.back().args.at(0);
  }
  std::vector<std::string> shown;
};

// The screen draws from its last answer, through the same continuation, with
// the banner saying since when; once the server answers again (a poll), the
// banner goes and the screen loads again by itself.
TEST_F(OfflineTest, AScreenOpensFromItsLastAnswerAndLoadsAgainWhenTheServerIsBack) {
  SignIn();
  OpenHomework();
  EXPECT_FALSE(Banner());
  server.Unreachable(true);
  // With the server unreachable, the kept answer is drawn through the same OnRows continuation.
  OpenHomework();
  EXPECT_THAT(shown, ElementsAre("تمرین اول", "تمرین اول"));
  ASSERT_TRUE(Banner());
  EXPECT_THAT(*Banner(), HasSubstr(kOfflineKeptText));
  EXPECT_THAT(*Banner(), HasSubstr("OfflineRetry"));
  EXPECT_THAT(*Banner(), HasSubstr("1405/")) << "a Solar Hijri date";

  server.Unreachable(false);
  AnswerHomework("تمرین دوم");
  // A quiet poll draws nothing itself. Its answer brings the server back, which removes the banner
  // and reloads the kept screen with the new text.
  Form().Requester.Request({"BadgeCountSelect", {{"UserId", "1002"}}, kKindOp}).Quiet().Send();
  ui.RunPending();
  EXPECT_EQ(Banner(), "");
  EXPECT_THAT(shown, ElementsAre("تمرین اول", "تمرین اول", "تمرین دوم"));
}

// A server that answers, even with an error, is reached: its word stands.
TEST_F(OfflineTest, AnErrorFromTheServerIsNotAnsweredFromMemory) {
  SignIn();
  OpenHomework();
  // A 500 reply is still an answer, so OnFail runs and no kept rows or banner appear.
  server.AnswerRaw("<html>error</html>", 500);
  OpenHomework();
  EXPECT_THAT(shown, ElementsAre("تمرین اول", "failed"));
  EXPECT_FALSE(Banner());
}

// Started again with the server out of reach, the stored credentials sign in
// from the last sign-in's answer, and the screens open from what was kept.
TEST_F(OfflineTest, TheProgramStartedOfflineSignsInAndShowsWhatWasKept) {
  StoreCredentials("2222222222", "parent1");
  SignIn();
  OpenHomework();
  // The next Form() builds a new form over the same folder, as a restart would.
  form.reset();
  server.Unreachable(true);
  Form().firstPageloaded();
  ui.RunPending();
  // Offline, the stored credentials sign in from the kept Login answer.
  EXPECT_EQ(Form().UserID, 1002);
  OpenHomework();
  EXPECT_THAT(shown, ElementsAre("تمرین اول", "تمرین اول"));
  EXPECT_THAT(Banner().value_or(""), HasSubstr(kOfflineKeptText));
}

// Signing out takes what the account read, and the way in, with it.
TEST_F(OfflineTest, SigningOutForgetsWhatWasKept) {
  SignIn();
  OpenHomework();
  const auto kept = folder / "kept";
  ASSERT_FALSE(std::filesystem::is_empty(kept));
  Run("LogOut()");
  EXPECT_TRUE(std::filesystem::is_empty(kept));
  server.Unreachable(true);
  Run("LogIn('2222222222','parent1')");
  // After sign-out there is no kept Login answer, so an offline sign-in fails.
  EXPECT_EQ(Form().UserID, 0) << "no sign-in without the server once signed out";
}

// Forgetting from the side panel takes what was kept, not the user: the
// next screen read offline has nothing to show from.
TEST_F(OfflineTest, ForgettingWhatWasKeptLeavesTheUserSignedIn) {
  SignIn();
  OpenHomework();
  const auto kept = folder / "kept";
  ASSERT_FALSE(std::filesystem::is_empty(kept));
  // Only the kept answers go: the user stays signed in and a toast confirms it.
  Form().Feature<TSession>()->ForgetKept();
  EXPECT_TRUE(std::filesystem::is_empty(kept));
  EXPECT_EQ(Form().UserID, 1002);
  EXPECT_FALSE(page.CallsOf("ShowToastMsg").empty());
  server.Unreachable(true);
  OpenHomework();
  // With nothing kept, the offline load fails.
  EXPECT_THAT(shown, ElementsAre("تمرین اول", "failed"));
}

// The banner's retry pressed on a screen that showed nothing kept (the user
// left the kept one) still asks the server: the banner goes once it answers,
// and while it does not, the user is told so instead of nothing happening.
TEST_F(OfflineTest, TheBannersRetryAsksTheServerFromAnyScreen) {
  SignIn();
  OpenHomework();
  server.Unreachable(true);
  OpenHomework();
  ASSERT_THAT(Banner().value_or(""), HasSubstr("OfflineRetry"));
  // The user has left the kept screen, so a retry has no screen to reload.
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2});

  const std::size_t toasts = page.CallsOf("ShowToastMsg").size();
  Run("OfflineRetry()");
  ui.RunPending();
  // Offline, the retry shows kStillOfflineToast instead of doing nothing.
  ASSERT_EQ(page.CallsOf("ShowToastMsg").size(), toasts + 1);
  EXPECT_EQ(page.CallsOf("ShowToastMsg").back().args.at(0), kStillOfflineToast);

  server.Unreachable(false);
  const std::size_t hits = server.Hits();
  Run("OfflineRetry()");
  ui.RunPending();
  const auto got = server.Received();
  ASSERT_GT(got.size(), hits);
  // Online, the retry sends a badge poll. Its answer removes the banner without a toast and
  // without drawing the left screen.
  EXPECT_EQ(got.back().Field("SP"), "BadgeCountSelect");
  EXPECT_EQ(Banner(), "");
  EXPECT_EQ(page.CallsOf("ShowToastMsg").size(), toasts + 1);
  EXPECT_THAT(shown, ElementsAre("تمرین اول", "تمرین اول")) << "the left screen is not drawn";
}

// A badge poll offline draws nothing: counts kept from an earlier poll would
// be older than those shown, and a badge cleared since would come back.
TEST_F(OfflineTest, ABadgePollOfflineDrawsNothing) {
  server.On("BadgeCountSelect", [](const ReceivedRequest&) {
    return Answer(json::array({{{"BgNews", 2}}}));
  });
  SignIn();
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2});
  const auto poll = [this] {
    auto& polling = *Form().Feature<TMessagePolling>();
    polling.NewMassageTimer.Tag = 1;
    polling.NewMassageTimerTimer();
    ui.RunPending();
  };
  poll();
  const std::size_t drawn = page.CallsOf("badgenumder").size();
  ASSERT_GT(drawn, 0u);
  // Simulates a badge cleared since the first poll. An offline poll must not restore it from the
  // kept answer.
  Form().BgArray.At(11)->BgValue = 0;  // the announcements were opened since
  server.Unreachable(true);
  poll();
  EXPECT_EQ(page.CallsOf("badgenumder").size(), drawn);
  EXPECT_EQ(Form().BgArray.At(11)->BgValue, 0);
}

// The desktop's network going shows the banner at once; its coming back
// asks the server again for the screen kept.
TEST_F(OfflineTest, TheDesktopsNetworkMonitorIsHeard) {
  SignIn();
  OpenHomework();
  // The form registers this callback with the shell.
  ASSERT_TRUE(shell.networkChanged);
  // A network loss shows the banner with kOfflineText at once, before any request has failed.
  shell.networkChanged(false);
  ui.RunPending();
  ASSERT_TRUE(Banner());
  EXPECT_THAT(*Banner(), HasSubstr(kOfflineText));
  server.Unreachable(true);
  OpenHomework();
  server.Unreachable(false);
  const std::size_t before = server.Hits();
  // The network's return sends exactly one request, the kept screen's load, and its answer removes
  // the banner.
  shell.networkChanged(true);
  ui.RunPending();
  EXPECT_EQ(server.Hits(), before + 1);
  EXPECT_EQ(Banner(), "");
}

}  // namespace
}  // namespace kelvo::test
