/*
 * Builds a main form signed in as a student, with its buffers in a temporary folder, a loopback
 * API server, a recording page host and a test dispatcher. Build can run again inside a test to
 * act as a restart, because the new form reads the same folder. OpenExam fills the exam tables and
 * the stack directly. Command dispatches page addresses, and Args, Toasts and Sent read back what
 * the page and the server recorded.
 */
#pragma once
// A main form signed in as a student, with its buffer files in a folder of
// its own, an API server on loopback and a recording page, for the exam
// taking and results tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamState.h"
#include "net/TableJson.h"
#include "program/Features.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"
#include "unit/net/TestApiServer.h"

namespace kelvo::test {

// Exam 40 is running (ExpirationDateFlag 2) and has two questions.
inline constexpr const char* kRunningExam =
    "[{\"ExmId\":40,\"ExmTitle\":\"Algebra\",\"ExmTime\":90,\"ExamType\":0,"
    "\"ExamShowResult\":true,\"ExamRandom\":false,\"StdId\":5001,\"StdMark\":\"\","
    "\"ExpirationDateFlag\":2,\"ExamForcebleGrad\":15,\"ExamOptionalGrad\":5}]";
// Question 501 expects option 3 and is mandatory. Question 502 expects option 1 and is optional.
// Neither has a stored answer, and no time has passed.
inline constexpr const char* kTwoQuestions =
    "[{\"ExmQstId\":1,\"Qstid\":501,\"QstText\":\"<b>x</b> + 1?\",\"QstAnsw1\":\"1\","
    "\"QstAnsw2\":\"2\",\"QstAnsw3\":\"3\",\"QstAnsw4\":\"4\",\"QstCorrectAnsw\":3,"
    "\"ExmQstForcibleFlag\":true,\"EqaAnswer\":0,\"StdExmElapsed\":0},"
    "{\"ExmQstId\":2,\"Qstid\":502,\"QstText\":\"q2\",\"QstAnsw1\":\"a\",\"QstAnsw2\":\"b\","
    "\"QstAnsw3\":\"c\",\"QstAnsw4\":\"d\",\"QstCorrectAnsw\":1,\"ExmQstForcibleFlag\":false,"
    "\"EqaAnswer\":0,\"StdExmElapsed\":0}]";
inline constexpr const char* kAccepted =
    "#[{\"InsertFlag\":true,\"ToastFlag\":true,\"Msg\":\"ثبت شد\",\"StdMark\":\"17.5\","
    "\"StdExmQuestionCount\":2,\"StdExmCorectCount\":1,\"StdExmwrongCount\":1}]";
// InsertFlag false with message "closed" is the refusal; tests expect "closed" in toasts and in
// the aside table.
inline constexpr const char* kRefused =
    "#[{\"InsertFlag\":false,\"ToastFlag\":true,\"Msg\":\"closed\"}]";

class TakingFixture : public ::testing::Test {
 protected:
  TakingFixture() { Build(); }

  // A form as the program starts one: buffers loaded from the folder.
  void Build() {
    // The old form is destroyed before the new one is made, so two forms never share the folder at
    // once.
    form.reset();
    TKelvoConfig config;
    config.BaseDir = dir.Root();
    // Both addresses point at the same server, so a request sent to the fallback is recorded too.
    config.ApiPrimary = server.Url();
    config.ApiFallback = server.Url();
    form = std::make_unique<TMainForm>(
        TMainFormServices{page, ui, pool, shell, shell, ui, config, CreateFeatures});
    form->RunStartupSteps();
    SignInAs(3, 17);
  }
  void SignInAs(int role, std::int64_t userId) {
    form->CurentUser = static_cast<std::uint8_t>(role);
    form->UserID = userId;
    // StdID stays 5001 for every role; submissions are checked for StdExmStdId "5001".
    form->StdID = 5001;
  }
  TNavigation& Navigation() { return *form->Feature<TNavigation>(); }

  static void Fill(TMemTable& table, const std::string& json) {
    // A one-character prefix goes before the JSON, as the server replies here carry one ("#").
    std::string text = "_" + json;
    ASSERT_TRUE(FillTableFromJson(text, table)) << json;
  }
  // The student is inside exam 40, on its first question.
  void OpenExam(const std::string& questions = kTwoQuestions) {
    Fill(form->Feature<TExamState>()->ExamMemTable, kRunningExam);
    Fill(form->Feature<TExamState>()->ExamQstionMemTable, questions);
    form->Feature<TExamState>()->CurentExamId = "40";
    // The stack ends at 162, the exam page that the back and leave checks compare against.
    Navigation().ResetStack({0, 1, 2, 16, 162});
  }
  void Command(const std::string& address) {
    ASSERT_TRUE(form->Bridge.DispatchAddress("KelvoSch:" + address)) << address;
  }
  std::vector<std::string> Args(const std::string& function) const {
    const auto calls = page.CallsOf(function);
    // Only the last call counts; an empty vector means the function was never called.
    return calls.empty() ? std::vector<std::string>{} : calls.back().args;
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("ShowToastMsg")) out.push_back(c.args.at(0));
    return out;
  }
  std::vector<ReceivedRequest> Sent(const std::string& procedure) {
    std::vector<ReceivedRequest> out;
    for (const auto& r : server.Received())
      if (r.Field("SP") == procedure) out.push_back(r);
    return out;
  }
  // Tests call this after each request so that replies are processed before their checks.
  void Settle() { ui.RunPending(); }

  TempFolder dir;
  TestApiServer server;
  FakePageHost page;
  TestDispatcher ui;
  InlinePool pool;
  FakeShell shell;
  // Declared last, so it is destroyed before the server and folder it uses.
  std::unique_ptr<TMainForm> form;
};

}  // namespace kelvo::test
