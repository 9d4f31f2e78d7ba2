#pragma once
// A main form with the real bridge and request helper, a recording page and
// an API server on loopback, for the home screen's handler tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "net/TableJson.h"
#include "program/Features.h"
#include "support/Fakes.h"
#include "support/SafeMarkup.h"
#include "support/TempFolder.h"
#include "unit/net/TestApiServer.h"

namespace kelvo::test {

// Every section and chat bit of a school on.
inline constexpr long long kAll = 0xffffff;

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : form(Services()) {
    // Each section of another feature records that it was reached.
    for (const char* name : {"DrowSalTList",
                             "OnlineClassListDrow",
                             "DrowClassProgram",
                             "DrowPresentAbsentParent",
                             "DrowPresentAbsentStd",
                             "SetMapFab",
                             "MapStartStop",
                             "GraidDrowForStd",
                             "DrowparenthomeworkCourse",
                             "ExamCourseListDrow",
                             "ExamListForStdDrow",
                             "WorkbookDrowTeacher",
                             "WorkbookListDrow",
                             "WTypeDrowForManager",
                             "ConsentLetterDrow",
                             "StudentDisciplineDrow",
                             "FinancePaymentForStudentDrow",
                             "DrowEvent",
                             "SurveyDrowForManager",
                             "SurveyDrowForOther",
                             "DrowAbsents",
                             "DrowRecordGrade1",
                             "DrowHomeworkCourse",
                             "DisciplineCasesDrow",
                             "CreatePanelProfile",
                             "DrowChat",
                             "CreatePanelPoshtibani",
                             "SetParenImage",
                             "CreatePanelLoginDetails",
                             "PassPagePanelOpen",
                             "KelvoRegisterSchoolCode",
                             "getTag",
                             "SelectNotRgstedUser",
                             "DrowArchiveGrade",
                             "Drowparenthomework",
                             "DrowHomework",
                             "DrowNewHomework",
                             "FinancePaymentStdHistoryDrow",
                             "CreateNewEvent",
                             "ExamFirstPageDrow",
                             "DrowSalStdTList",
                             "ConsentLetterNewOrEdite",
                             "AdvieTicketsDrow",
                             "OnlineClassTeacherslist",
                             "OnlineClassesStatusUrlGet"}) {
      form.Sections.Replace(name, [this, name](const TSectionArgs& args) {
        std::string call = std::string(name) + "(";
        for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
        sections.push_back(call + ")");
      });
    }
  }

  TMainFormServices Services() {
    TKelvoConfig config;
    config.ApiPrimary = server.Url();
    config.ApiFallback = server.Url();
    // Each test keeps its settings apart: what one remembers (a shown
    // notice's day) must not reach the next.
    config.SettingsDir = settingsFolder.Root();
    // Sends kept to go later are the test's own too.
    config.DataDir = dataFolder.Root();
    return {page, ui, pool, shell, shell, ui, config, CreateFeatures};
  }

  // Signs in one account: the login row with these columns, the role in effect.
  void SignIn(int role, long long permission, std::string extraColumns = "") {
    Fill(form.LogInDetails,
         "[{\"UserId\":17,\"UserRol\":" + std::to_string(role == 4 ? 6 : role) +
             ",\"UserSname\":\"Ali\",\"UserLname\":\"Rad\",\"UserPic\":\"p17.jpg\","
             "\"schlName\":\"School\",\"UserLoginCount\":3,\"UserSchlId\":5,"
             "\"UserRgstFlag\":true,\"schlPermision\":" +
             std::to_string(permission) + extraColumns + "}]");
    form.CurentUser = static_cast<std::uint8_t>(role);
    form.UserID = 17;
  }

  static void Fill(TMemTable& table, const std::string& json) {
    std::string text = "_" + json;
    ASSERT_TRUE(FillTableFromJson(text, table)) << json;
  }

  // A teacher or manager with two classes, the first one current.
  void WithClasses() {
    Fill(form.ClassListMemTable,
         "[{\"ClassId\":5,\"ClassName\":\"7A\",\"Classlev\":9},"
         "{\"ClassId\":9,\"ClassName\":\"8B\",\"Classlev\":5}]");
    form.ClassStringList = Element("li").Add("selector");
    form.CurentClassId = 5;
    form.ClassName = "7A";
  }

  // The page calls but the preloader, as "Name:arg|arg".
  std::vector<std::string> Shown() const { return page.CallLines("ShowPreloader"); }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("ShowToastMsg")) out.push_back(c.args.at(0));
    return out;
  }
  // The last markup a page function put into place, in call order.
  std::string Content(const std::string& place) const {
    std::string last;
    for (const auto& c : page.calls)
      if ((c.name == "JsRunSimple" || c.name == "JsRun") && c.args.size() > 1 && c.args[1] == place)
        last = c.args[0];
    return last;
  }
  // The last first argument a page function was called with for place, or
  // "<none>" when it never was.
  std::string ArgOf(const std::string& function, const std::string& place) const {
    std::string found = "<none>";
    for (const auto& c : page.CallsOf(function))
      if (c.args.size() > 1 && c.args[1] == place) found = c.args[0];
    return found;
  }
  std::vector<std::string> Dialogs() const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("ShowDialogMsg")) out.push_back(c.args.at(0));
    return out;
  }
  // The last request to procedure; a test fails when there was none.
  ReceivedRequest Last(const std::string& procedure) {
    ReceivedRequest last;
    for (const auto& r : server.Received())
      if (r.Field("SP") == procedure) last = r;
    EXPECT_EQ(last.Field("SP"), procedure);
    return last;
  }
  std::vector<std::string> Procedures() {
    std::vector<std::string> out;
    for (const auto& r : server.Received()) out.push_back(r.Field("SP"));
    return out;
  }
  // The procedure answers "Err", "OK" or else the rows given.
  void Serve(const std::string& procedure, const std::string& answer) {
    server.On(procedure, [answer](const ReceivedRequest&) {
      return answer == "Err" || answer == "OK" ? answer : "_" + answer;
    });
  }
  // Runs the continuations of requests sent so far.
  void Settle() { ui.RunPending(); }
  TNavigation& nav() { return *form.Feature<TNavigation>(); }
  // A page command as the bridge hands it over, then what it set going.
  void Dispatch(const std::string& name, std::vector<std::string> args) {
    ASSERT_TRUE(form.Commands().Dispatch({name, std::move(args)})) << name;
    Settle();
  }

  TestApiServer server;
  FakePageHost page;
  TestDispatcher ui;
  InlinePool pool;
  FakeShell shell;
  TempFolder settingsFolder;
  TempFolder dataFolder;
  TMainForm form;
  std::vector<std::string> sections;
};

}  // namespace kelvo::test
