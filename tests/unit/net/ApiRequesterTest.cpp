/*
 * Drives ApiRequester through a recording fake IApiCaller, a fake page host that logs every page
 * call, a test dispatcher whose RunPending runs queued UI-thread work, and an inline pool. Each
 * test sets answers by procedure name, builds a request with fluent continuations and calls Send,
 * then runs pending UI work. It then checks which continuation ran and which page calls were made:
 * preloader show and hide, toasts, dialogs and cards. The last test swaps the fakes for a real
 * ThreadPool and HTTP connection to a test server.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "TestApiServer.h"
#include "net/ApiRequester.h"
#include "net/ErrorLog.h"
#include "support/Fakes.h"
#include "support/SafeMarkup.h"
#include "util/ThreadPool.h"

namespace kelvo {
namespace {

using test::FakePageHost;

// Answers by procedure name. answers[...] inserts an empty string for a procedure never set, so
// such a call answers "".
class FakeApi : public IApiCaller {
 public:
  std::string ApiCall(const ApiRequest& request) override {
    std::lock_guard lock(mutex);
    seen.push_back(request);
    if (request.procedure == "Throws") throw std::runtime_error("worker failed");
    return answers[request.procedure];
  }
  // Records the cancel flag the requester passes in. A procedure listed in kinds gets "Err" with
  // that failure kind at once; any other goes to the base Call.
  ApiResult Call(const ApiRequest& request, const std::atomic<bool>* cancelled) override {
    {
      std::lock_guard lock(mutex);
      lastCancel = cancelled;
      if (auto it = kinds.find(request.procedure); it != kinds.end()) {
        seen.push_back(request);
        return {"Err", it->second};
      }
    }
    // The lock is released before this call because the base path reaches ApiCall, which locks the
    // same non-recursive std::mutex.
    return IApiCaller::Call(request, cancelled);
  }
  std::mutex mutex;
  std::map<std::string, std::string> answers;
  // Procedures that fail this way, whatever their answer.
  std::map<std::string, FailureKind> kinds;
  std::vector<ApiRequest> seen;
  // The cancel flag of the most recent Call, read after abandoning to see whether the transfer was
  // told to stop.
  const std::atomic<bool>* lastCancel = nullptr;
};

class ApiRequesterTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so page, ui, pool and shell exist before the bridge,
  // functions and requester that take them. The requester, declared last, is destroyed first.
  ApiRequesterTest()
      : bridge(page, ui),
        functions(bridge, shell, "/tmp"),
        api(std::make_shared<FakeApi>()),
        requester(std::make_unique<ApiRequester>(functions, ui, pool, api)) {}

  // The page calls other than the preloader, as "Name:arg|arg".
  std::vector<std::string> Shown() const {
    return page.CallLines("ShowPreloader");
  }
  // Yields "1" for each show and "0" for each hide, in call order.
  std::vector<std::string> Preloader() const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("ShowPreloader")) out.push_back(c.args.at(0));
    return out;
  }

  FakePageHost page;
  test::TestDispatcher ui;
  test::InlinePool pool;
  test::FakeShell shell;
  ScriptBridge bridge;
  TFunctions functions;
  std::shared_ptr<FakeApi> api;
  std::unique_ptr<ApiRequester> requester;
  // Names of the continuations that ran, in order.
  std::vector<std::string> taken;
};

// The page call lines expected for the default failure texts: a centred toast for Op requests and
// a dialog for Ex requests.
const std::string kToastFail = "ShowToastMsg:" + std::string(kConnectionFailedToast) + "|center";
const std::string kDialogTryAgain = "ShowDialogMsg:" + std::string(kTryAgainDialog);

TEST_F(ApiRequesterTest, OpTakesExactlyOneCaseAndAlwaysHidesThePreloader) {
  struct Case {
    std::string answer;
    std::string taken;
  };
  // Answers are "x" followed by a JSON array. An empty array takes the empty case and a row takes
  // the rows case. "Err", an empty string, a JSON object and cut-off JSON all fail.
  const Case cases[] = {
      {"x[]", "empty"},       {"x[{\"A\":5}]", "rows 5"},
      {"Err", "fail"},        {"", "fail"},  // the worker stored nothing
      {"x{\"A\":5}", "fail"}, {"x[{\"A\":", "fail"},
  };
  for (const auto& c : cases) {
    api->answers["List"] = c.answer;
    page.Clear();
    taken.clear();
    requester->Request({"List", {}, "Op"})
        .OnEmpty([&] { taken.push_back("empty"); })
        .OnRows([&](TMemTable& t) { taken.push_back("rows " + t.AsString("A")); })
        .OnFail([&] { taken.push_back("fail"); })
        .Send();
    // The preloader is shown during Send itself, before any answer is run; page.Clear makes each
    // case start with no page calls.
    EXPECT_EQ(Preloader(), std::vector<std::string>{"1"}) << "shown before the answer";
    ui.RunPending();
    EXPECT_EQ(taken, std::vector<std::string>{c.taken}) << c.answer;
    EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0"})) << c.answer;
  }
}

TEST_F(ApiRequesterTest, ExIsOkOnlyForExactlyOk) {
  // No trimming or prefix matching: "OK " and "xOK" fail.
  for (const auto& [answer, want] : std::vector<std::pair<std::string, std::string>>{
           {"OK", "ok"}, {"Err", "fail"}, {"", "fail"}, {"OK ", "fail"}, {"xOK", "fail"}}) {
    api->answers["Save"] = answer;
    taken.clear();
    requester->Request({"Save", {}, "Ex"})
        .OnOk([&] { taken.push_back("ok"); })
        .OnFail([&] { taken.push_back("fail"); })
        .Send();
    ui.RunPending();
    EXPECT_EQ(taken, std::vector<std::string>{want}) << answer;
  }
}

TEST_F(ApiRequesterTest, CommonTextsWhenTheCallerGivesNone) {
  api->answers["List"] = "Err";
  api->answers["Save"] = "Err";
  api->answers["Saved"] = "OK";
  requester->Request({"List", {}, "Op"}).Send();
  requester->Request({"Save", {}, "Ex"}).Send();
  bool back = false;
  requester->Request({"Saved", {}, "Ex"}).OnOkSaved([&] { back = true; }).Send();
  // Quiet suppresses the failure text, so this fourth request adds nothing to the page. The three
  // lines expected come from the first three requests, in send order.
  requester->Request({"Save", {}, "Ex"}).Quiet().Send();
  ui.RunPending();
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{kToastFail, kDialogTryAgain,
                                      "ShowToastMsg:" + std::string(kSavedToast) + "|center"}));
  EXPECT_TRUE(back);
}

TEST_F(ApiRequesterTest, MessageAnswers) {
  struct Case {
    std::string answer;
    std::vector<std::string> shown;
    bool success;
  };
  // The row's Msg is shown as a toast when ToastFlag is true, otherwise as a dialog. The success
  // callback runs only when the flag named in OnMessage is present and nonzero: true and -1 count,
  // 0 does not. An empty Msg shows nothing. An empty table or "Err" gives the default failure
  // toast.
  const Case cases[] = {
      {"x[{\"Msg\":\"ثبت شد\",\"ToastFlag\":true,\"InsertFlag\":true}]",
       {"ShowToastMsg:ثبت شد|center"},
       true},
      {"x[{\"Msg\":\"خطا\",\"ToastFlag\":false,\"InsertFlag\":0}]", {"ShowDialogMsg:خطا"}, false},
      {"x[{\"Msg\":\"\",\"ToastFlag\":true,\"InsertFlag\":-1}]", {}, true},
      {"x[{\"Msg\":\"m\",\"ToastFlag\":true,\"ExecFlag\":true}]",
       {"ShowToastMsg:m|center"},
       false},  // the flag this procedure names is missing
      {"x[]", {kToastFail}, false},
      {"Err", {kToastFail}, false},
  };
  for (const auto& c : cases) {
    api->answers["Change"] = c.answer;
    page.Clear();
    bool success = false;
    requester->Request({"Change", {}, "Op"})
        .OnMessage("InsertFlag", [&] { success = true; })
        .Send();
    ui.RunPending();
    EXPECT_EQ(Shown(), c.shown) << c.answer;
    EXPECT_EQ(success, c.success) << c.answer;
  }
}

// The server's message is data: whatever quotes it holds it reaches the page
// as one argument, its markup escaped and only its line breaks kept.
TEST_F(ApiRequesterTest, AServerMessageWithQuotesAndMarkupArrivesWholeAndEscaped) {
  // The raw string uses the delimiter msg so that the )" inside the text does not end it.
  const std::string msg =
      R"msg(say "hi", then <b>bold</b><br><img src=x onerror="alert(1)"> 'q' ) "")msg";
  const std::string shown =
      "say &quot;hi&quot;, then &lt;b&gt;bold&lt;/b&gt;<br>&lt;img src=x "
      "onerror=&quot;alert(1)&quot;&gt; &#39;q&#39; ) &quot;&quot;";
  const nlohmann::json row = {{"Msg", msg}, {"ExecFlag", true}};
  for (const bool toast : {true, false}) {
    nlohmann::json answerRow = row;
    answerRow["ToastFlag"] = toast;
    api->answers["Change"] = "x" + nlohmann::json::array({answerRow}).dump();
    page.Clear();
    requester->Request({"Change", {}, "Op"}).OnMessage("ExecFlag", {}).Send();
    ui.RunPending();
    // Comparing whole call records proves the message is one argument. Quotes, apostrophes and
    // angle brackets are escaped, while <br> passes through unchanged.
    const std::vector<FakePageHost::Call> expected = {
        toast ? FakePageHost::Call{"ShowToastMsg", {shown, "center"}}
              : FakePageHost::Call{"ShowDialogMsg", {shown}}};
    EXPECT_EQ(page.CallsOf(toast ? "ShowToastMsg" : "ShowDialogMsg"), expected);
  }
}

// With Into, the rows continuation receives that very table, checked by address.
TEST_F(ApiRequesterTest, FillsTheNamedTableOrATemporaryOne) {
  TMemTable named;
  api->answers["List"] = "x[{\"A\":1},{\"A\":2}]";
  TMemTable* seen = nullptr;
  requester->Request({"List", {}, "Op"})
      .Into(named)
      .OnRows([&](TMemTable& t) { seen = &t; })
      .Send();
  ui.RunPending();
  EXPECT_EQ(seen, &named);
  EXPECT_EQ(named.RecordCount(), 2u);

  std::size_t rows = 0;
  // Without Into, a table the requester supplies is filled and passed in.
  requester->Request({"List", {}, "Op"})
      .OnRows([&](TMemTable& t) { rows = t.RecordCount(); })
      .Send();
  ui.RunPending();
  EXPECT_EQ(rows, 2u);
}

TEST_F(ApiRequesterTest, LateAnswersAreDroppedButThePreloaderIsHidden) {
  api->answers["List"] = "x[{\"A\":1}]";
  // A closed screen.
  auto screen = std::make_shared<int>(0);
  requester->Request({"List", {}, "Op"})
      .Guard(screen)
      .OnRows([&](TMemTable&) { taken.push_back("screen"); })
      .Send();
  screen.reset();
  ui.RunPending();
  // A session that ended (sign-out) before its answer came.
  requester->Request({"List", {}, "Op"})
      .OnRows([&](TMemTable&) { taken.push_back("old session"); })
      .OnFail([&] { taken.push_back("old session"); })
      .Send();
  // EndSession comes before the pending answer is run, so neither the rows nor the fail
  // continuation of the old request runs.
  requester->EndSession();
  ui.RunPending();
  EXPECT_TRUE(taken.empty());
  // The ended session's page is going: it is not asked to hide anything.
  EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0", "1"}));

  // Requests of the new session go through.
  requester->Request({"List", {}, "Op"}).OnRows([&](TMemTable&) { taken.push_back("new"); }).Send();
  ui.RunPending();
  EXPECT_EQ(taken, std::vector<std::string>{"new"});
}

TEST_F(ApiRequesterTest, NothingRunsAfterTheRequesterIsGone) {
  api->answers["List"] = "x[{\"A\":1}]";
  requester->Request({"List", {}, "Op"})
      .OnRows([&](TMemTable&) { taken.push_back("rows"); })
      .Send();
  // The requester is destroyed while its answer is still queued on the UI thread. page.Clear makes
  // the check below cover even the preloader hide.
  requester.reset();
  page.Clear();
  ui.RunPending();
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(page.calls.empty());
}

TEST_F(ApiRequesterTest, AWorkerFailureTakesTheFailureCase) {
  // An exception thrown by ApiCall on the worker becomes the failure case, and the preloader is
  // still hidden.
  requester->Request({"Throws", {}, "Op"}).OnFail([&] { taken.push_back("fail"); }).Send();
  ui.RunPending();
  EXPECT_EQ(taken, std::vector<std::string>{"fail"});
  EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0"}));
}

TEST_F(ApiRequesterTest, SendFromAWorkerThreadStartsOnTheUiThread) {
  api->answers["Save"] = "OK";
  std::thread worker([&] {
    requester->Request({"Save", {}, "Ex"}).OnOk([&] { taken.push_back("ok"); }).Send();
  });
  worker.join();
  // The preloader show is itself posted to the UI thread, so it only appears once RunPending runs.
  EXPECT_TRUE(page.calls.empty());  // nothing touched the page off the UI thread
  ui.RunPending();
  EXPECT_EQ(taken, std::vector<std::string>{"ok"});
  EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0"}));
}

TEST_F(ApiRequesterTest, ErrorLogReportsWholeMessagesBeforeSignIn) {
  // The arguments are user id 0 before sign-in, the browser version, the error text and the
  // function name.
  ErrorLog(*requester, 0, "605.1.15", "bad value, at row 3; column 2", "SetBadge");
  ui.RunPending();
  ASSERT_EQ(api->seen.size(), 1u);
  // The error text keeps its comma and semicolon inside one field. The browser version is wrapped
  // into the ELDevice text.
  const ApiRequest want{"ErrorLogInsert",
                        {{"ELUserId", "0"},
                         {"ELError", "bad value, at row 3; column 2"},
                         {"ELFuncName", "SetBadge"},
                         {"ELVersion", "601"},
                         {"ELDevice", "Win (IE-Version 605.1.15)"}},
                        "Ex"};
  EXPECT_EQ(api->seen[0], want);
  // The answer is not read: "Err" shows nothing, the preloader comes and goes.
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0"}));
}

// The user reads what failed: a lost connection keeps the screen's own text,
// an error of the server or an unreadable answer says so instead.
TEST_F(ApiRequesterTest, FailureTextsSayWhatFailed) {
  struct Case {
    const char* name;
    FailureKind kind;
    std::string answer;
    std::string toast;
  } cases[] = {
      {"Lost", FailureKind::NoConnection, "", std::string(kConnectionFailedToast)},
      {"Server", FailureKind::ServerError, "", std::string(kServerErrorText)},
      {"Page", FailureKind::Unreadable, "", std::string(kUnreadableAnswerText)},
      // Arrived whole, yet not a table: a server's error object, or no answer
      // of the service at all.
      {"ErrorObject", FailureKind::None, "x{\"Message\":\"An error has occurred.\"}",
       std::string(kServerErrorText)},
      {"NotJson", FailureKind::None, "x<html>error</html>", std::string(kUnreadableAnswerText)},
      // The service's own failed answer keeps the screen's text.
      {"Err", FailureKind::None, "Err", std::string(kConnectionFailedToast)},
  };
  for (const Case& c : cases) {
    // Procedures with a failure kind never reach the answers map, since Call returns "Err" first.
    // The kind alone decides the text: NoConnection keeps the connection toast, ServerError and
    // Unreadable get their own.
    if (c.kind != FailureKind::None) api->kinds[c.name] = c.kind;
    api->answers[c.name] = c.answer;
    page.Clear();
    requester->Request({c.name, {}, "Op"}).Send();
    ui.RunPending();
    EXPECT_EQ(Shown(), std::vector<std::string>{"ShowToastMsg:" + c.toast + "|center"}) << c.name;
  }
  // A screen's own connection card says the same, and offers to load again.
  api->kinds["Card"] = FailureKind::ServerError;
  page.Clear();
  requester->Request({"Card", {}, "Op"})
      .OnFail([&] { functions.CardConnectproblemCreate("اتصال را بررسی کنید", "List"); })
      .Send();
  ui.RunPending();
  // The card is drawn through one JsRunSimple script. The server-error text replaces the screen's
  // own message, and its single command starts with RetryRequest(, as checked through rfind at
  // position 0.
  const std::string card = page.CallsOf("JsRunSimple").at(0).args.at(0);
  EXPECT_NE(card.find(kServerErrorText), std::string::npos);
  EXPECT_EQ(card.find("اتصال را بررسی کنید"), std::string::npos);
  EXPECT_NE(card.find("kelvo-retry"), std::string::npos);
  ASSERT_EQ(test::CommandsIn(card).size(), 1u);
  EXPECT_EQ(test::CommandsIn(card)[0].rfind("RetryRequest(", 0), 0u);
}

// A failure card's retry sends the same request again with the same
// continuations: the screen loads in place.
TEST_F(ApiRequesterTest, ARetrySendsTheFailedRequestAgain) {
  api->kinds["List"] = FailureKind::NoConnection;
  std::uint64_t retryId = 0;
  requester->Request({"List", {{"Id", "7"}}, "Op"})
      .OnRows([&](TMemTable& t) { taken.push_back("rows " + t.AsString("A")); })
      .OnFail([&] {
        // CurrentFailure holds the failure, and with it the retry id, only while the fail
        // continuation runs.
        ASSERT_TRUE(functions.CurrentFailure());
        retryId = functions.CurrentFailure()->retryId;
        taken.push_back("fail");
      })
      .Send();
  ui.RunPending();
  ASSERT_NE(retryId, 0u);
  EXPECT_FALSE(functions.CurrentFailure()) << "only while the failure case runs";

  api->kinds.clear();
  api->answers["List"] = "x[{\"A\":3}]";
  // Retry resends the stored request with the same parameters. With the failure kind cleared, it
  // now takes the rows case of the same continuations.
  EXPECT_TRUE(requester->Retry(retryId));
  ui.RunPending();
  EXPECT_EQ(taken, (std::vector<std::string>{"fail", "rows 3"}));
  EXPECT_EQ(api->seen.back(), (ApiRequest{"List", {{"Id", "7"}}, "Op"}));
  EXPECT_FALSE(requester->Retry(retryId)) << "a request succeeded is not sent again";

  // Background loads offer no retry, and a new session forgets the old ones.
  api->kinds["List"] = FailureKind::NoConnection;
  // Set to 1 first, so reading 0 afterwards shows that the continuation wrote a zero retry id.
  retryId = 1;
  requester->Request({"List", {}, "Op"})
      .WithoutPreloader()
      .OnFail([&] { retryId = functions.CurrentFailure()->retryId; })
      .Send();
  ui.RunPending();
  EXPECT_EQ(retryId, 0u);
  requester->Request({"List", {}, "Op"})
      .OnFail([&] { retryId = functions.CurrentFailure()->retryId; })
      .Send();
  ui.RunPending();
  // The last failure left a retry id, and EndSession drops it, so Retry finds nothing.
  requester->EndSession();
  EXPECT_FALSE(requester->Retry(retryId));
}

// Given up by the user (the back key, another tile): the transfer is told
// to stop, nothing of its answer runs, and the preloader goes at once.
TEST_F(ApiRequesterTest, AnAbandonedRequestNeverDraws) {
  api->answers["List"] = "x[{\"A\":1}]";
  api->answers["Other"] = "x[{\"A\":2}]";
  requester->Request({"List", {}, "Op"})
      .OnRows([&](TMemTable&) { taken.push_back("list"); })
      .OnFail([&] { taken.push_back("fail"); })
      .Send();
  requester->Request({"Other", {}, "Op"})
      .OnRows([&](TMemTable&) { taken.push_back("other"); })
      .Send();
  // Both requests are Op requests waiting together; the second Send does not show the preloader
  // again.
  EXPECT_EQ(Preloader(), std::vector<std::string>{"1"}) << "one preloader for both";
  EXPECT_TRUE(requester->Waiting());
  ASSERT_NE(api->lastCancel, nullptr);
  // AbandonWaiting reports true when there was a user wait to give up. It hides the preloader at
  // once, without waiting for RunPending.
  EXPECT_TRUE(requester->AbandonWaiting());
  EXPECT_TRUE(api->lastCancel->load()) << "the transfer on the wire is told";
  EXPECT_FALSE(requester->Waiting());
  EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0"}));
  ui.RunPending();
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(Preloader(), (std::vector<std::string>{"1", "0"}));
  EXPECT_FALSE(requester->AbandonWaiting());

  // Background work is not the user's wait: it is never given up this way.
  requester->Request({"Other", {}, "Op"})
      .WithoutPreloader()
      .OnRows([&](TMemTable&) { taken.push_back("background"); })
      .Send();
  // Nothing the user waits on is pending, so there is nothing to abandon. The background request's
  // rows still arrive.
  EXPECT_FALSE(requester->AbandonWaiting());
  ui.RunPending();
  EXPECT_EQ(taken, std::vector<std::string>{"background"});
}

// The whole road: real pool, real HTTP, a server that decrypts what it gets.
TEST(ApiRequesterOverHttp, AnswerReachesTheContinuation) {
  test::TestApiServer server;
  server.On("TeacherHomwork", [](const test::ReceivedRequest& r) {
    // The handler echoes the received ID and Title fields into a one-row table. The Title "a,b;c"
    // checks that commas and semicolons survive the encoding of the request.
    return "x[{\"ID\":\"" + r.Field("ID") + "\",\"Title\":\"" + r.Field("Title") + "\"}]";
  });
  FakePageHost page;
  test::TestDispatcher ui;
  test::FakeShell shell;
  ScriptBridge bridge(page, ui);
  TFunctions functions(bridge, shell, "/tmp");
  ThreadPool pool;
  ApiRequester requester(
      functions, ui, pool,
      std::make_shared<HttpConnection>(ApiEndpoints{server.Url(), server.Url()}));
  TMemTable table;
  bool done = false;
  requester.Request({"TeacherHomwork", {{"ID", "12"}, {"Title", "a,b;c"}}, "Op"})
      .Into(table)
      .OnRows([&](TMemTable&) { done = true; })
      .OnFail([&] { done = true; })
      .Send();
  // Both the rows and the fail continuation set done, so a failure also ends the wait. The ASSERT
  // fails only if RunUntil reports that done never became true.
  ASSERT_TRUE(ui.RunUntil([&] { return done; }));
  EXPECT_EQ(table.AsString("ID"), "12");
  EXPECT_EQ(table.AsString("Title"), "a,b;c");
}

}  // namespace
}  // namespace kelvo
