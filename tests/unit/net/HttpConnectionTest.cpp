#include <gtest/gtest.h>

#include <thread>

#include "TestApiServer.h"
#include "net/ApiRequest.h"
#include "net/HttpConnection.h"

namespace kelvo {
namespace {

using test::ReceivedField;
using test::ReceivedRequest;
using test::TestApiServer;

std::vector<std::pair<std::string, std::string>> Plain(const ReceivedRequest& r) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& f : r.fields) out.emplace_back(f.name, f.plain);
  return out;
}

TEST(RequestText, ParsesWithTheOriginalSplittingRules) {
  using Params = std::vector<ApiParam>;
  struct Case {
    const char* text;
    ApiRequest want;
  };
  const Case cases[] = {
      {"Login;User,ali,Pass,123,;Op;", {"Login", Params{{"User", "ali"}, {"Pass", "123"}}, "Op"}},
      {"Login;User,ali,Pass,123;Op", {"Login", Params{{"User", "ali"}, {"Pass", "123"}}, "Op"}},
      {"NoParams;;Ex;", {"NoParams", {}, "Ex"}},
      {"Lone;Only,;op;", {"Lone", {}, "op", "Only"}},
      {"Odd;a,1,b,;OP;", {"Odd", Params{{"a", "1"}}, "OP"}},
      {"Gap;a,,b,2,;Op;", {"Gap", Params{{"a", ""}, {"b", "2"}}, "Op"}},
      {"TwoItems;a,1,", {}},
      {"Four;a,1,;Op;x;", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRequestText(c.text), c.want) << c.text;
}

TEST(RequestText, TypedRequestsRoundTripWhenTheirValuesAllow) {
  const ApiRequest plain{"TeacherHomwork", {{"ID", "5"}, {"Class", "12"}}, "Op"};
  EXPECT_EQ(plain.ToText(), "TeacherHomwork;ID,5,Class,12,;Op;");
  EXPECT_TRUE(plain.HasExactText());
  const ApiRequest freeText{"SendMsg", {{"Text", "a,b;c"}, {"To", "7"}}, "Ex"};
  EXPECT_FALSE(freeText.HasExactText());
  const ApiRequest ex{"X", {}, "Ex"}, op{"X", {}, "oP"};
  EXPECT_FALSE(ex.IsOp());
  EXPECT_TRUE(op.IsOp());
}

TEST(RequestText, StoredTextKeepsEveryValue) {
  const ApiRequest requests[] = {
      {"TeacherHomwork", {{"ID", "5"}}, "Op"},
      {"ExamSabt", {{"Answer", "a,b;c"}, {"Q", "{\"x\":1}"}, {"Empty", ""}}, "Ex"},
      ParseRequestText("Lone;Only,;Op;"),
  };
  for (const auto& r : requests) EXPECT_EQ(ParseStoredText(r.ToStoredText()), r) << r.ToText();
  EXPECT_EQ(requests[0].ToStoredText(), "TeacherHomwork;ID,5,;Op;");  // plain requests stay text
  EXPECT_EQ(ParseStoredText("{broken"), ApiRequest{});
}

TEST(FormBody, EncodesAsAStandardForm) {
  EXPECT_EQ(EncodeFormBody({"SP=Proc", "a=x+/y=", "Lone= ", "OE=Op"}),
            "SP=Proc&a=x%2B%2Fy%3D&Lone=+&OE=Op");
  EXPECT_EQ(EncodeFormBody({"نام=ب"}), "%D9%86%D8%A7%D9%85=%D8%A8");
  EXPECT_EQ(EncodeFormBody({"NoEquals"}), "NoEquals=");
}

class HttpConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.On("Echo",
              [](const ReceivedRequest& r) { return "x[{\"Got\":\"" + r.Field("V") + "\"}]"; });
  }
  TestApiServer server;
};

TEST_F(HttpConnectionTest, ServerReceivesFieldsInOrderAndDecryptsThem) {
  HttpConnection conn({server.Url(), server.Url()});
  const std::string persian = "سلام دنیا، خوبی؟";
  const std::string result = conn.ApiCall(ApiRequest{
      "Echo", {{"V", "plain"}, {"Persian", persian}, {"Free", "a,b;c"}, {"Empty", ""}}, "Op"});
  EXPECT_EQ(result, "x[{\"Got\":\"plain\"}]");  // exactly as inflated, leading character kept
  ASSERT_EQ(server.Hits(), 1u);
  auto got = server.Received()[0];
  const std::vector<std::pair<std::string, std::string>> want = {
      {"SP", "Echo"},    {"V", "plain"}, {"Persian", persian},
      {"Free", "a,b;c"}, {"Empty", ""},  {"OE", "Op"}};
  EXPECT_EQ(Plain(got), want);
  EXPECT_NE(got.fields[1].raw, "plain");  // values travel encrypted
  EXPECT_EQ(got.fields[4].raw, "");       // the empty value encrypts to nothing
  EXPECT_EQ(got.headers["Accept"], "text/html, application/xhtml+xml, */*");
  EXPECT_EQ(got.headers["Content-Type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(got.headers["Accept-Encoding"], "UTF-8");
}

TEST_F(HttpConnectionTest, RequestTextsPostTheOriginalFields) {
  HttpConnection conn({server.Url(), server.Url()});
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* text;
    Fields want;
  };
  const Case cases[] = {
      {"Echo;;Op;", {{"SP", "Echo"}, {"OE", "Op"}}},
      {"Echo;Lone,;Op;", {{"SP", "Echo"}, {"Lone", " "}, {"OE", "Op"}}},
      {"Echo;V,1,Dropped,;Ex;", {{"SP", "Echo"}, {"V", "1"}, {"OE", "Ex"}}},
      {"Echo;V,,W,2,;Op;", {{"SP", "Echo"}, {"V", ""}, {"W", "2"}, {"OE", "Op"}}},
      {"not a request", {{"SP", ""}, {"OE", ""}}},
  };
  for (const auto& c : cases) {
    conn.ApiCall(std::string_view(c.text));
    EXPECT_EQ(Plain(server.Received().back()), c.want) << c.text;
  }
  // The lone element goes out unencrypted, with the value of one space.
  EXPECT_EQ(server.Received()[1].body, "SP=Echo&Lone=+&OE=Op");
}

TEST_F(HttpConnectionTest, FailsOverToTheFallbackAndStaysThere) {
  TestApiServer fallback;
  fallback.On("Echo", [](const ReceivedRequest&) { return "xfallback"; });
  const std::string dead = test::DeadUrl();
  HttpConnection conn({dead, fallback.Url()});
  EXPECT_EQ(conn.CurrentEndpoint(), "");
  EXPECT_EQ(conn.ApiCall(std::string_view("Echo;;Op;")), "xfallback");
  EXPECT_EQ(conn.CurrentEndpoint(), fallback.Url());
  EXPECT_EQ(conn.ApiCall(std::string_view("Echo;;Op;")), "xfallback");
  EXPECT_EQ(fallback.Hits(), 2u);

  // The fallback now fails with an error page: back to the primary.
  HttpConnection back({server.Url(), fallback.Url()});
  fallback.AnswerRaw("<html>502</html>");
  back.ApiPost({"SP=Echo", "OE=Op"});  // sets primary, succeeds
  EXPECT_EQ(back.CurrentEndpoint(), server.Url());
  server.AnswerRaw("<html>503</html>");
  EXPECT_EQ(back.ApiCall(std::string_view("Echo;;Op;")), "Err");
  // Both posts failed: primary -> fallback -> primary, back where it was.
  EXPECT_EQ(back.CurrentEndpoint(), server.Url());
}

// Calls failing on the primary at the same moment switch it once: none of them
// flips it back, so each one's retry reaches the fallback.
TEST_F(HttpConnectionTest, SimultaneousFailuresSwitchOnce) {
  server.On("Echo", [](const ReceivedRequest&) { return std::string("xfallback"); });
  HttpConnection conn({test::DeadUrl(), server.Url()});
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (auto& r : results)
    threads.emplace_back([&] { r = conn.ApiCall(std::string_view("Echo;;Op;")); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, "xfallback");
  EXPECT_EQ(conn.CurrentEndpoint(), server.Url());
}

TEST_F(HttpConnectionTest, BadBodiesAndDeadServersGiveErr) {
  const std::string dead = test::DeadUrl();
  HttpConnection nowhere({dead, dead});
  EXPECT_EQ(nowhere.ApiCall(std::string_view("Echo;;Op;")), "Err");

  HttpConnection conn({server.Url(), server.Url()});
  const std::string bodies[] = {
      "not zlib at all", DeflateZlib("odd"),
      DeflateZlib(std::string(2 * kMaxInflatedAnswerBytes, '\0')),  // a decompression bomb
  };
  for (const auto& body : bodies) {
    server.AnswerRaw(body);
    EXPECT_EQ(conn.ApiCall(std::string_view("Echo;;Op;")), "Err");
  }
}

// Only the time to connect and the time with nothing arriving are limited: a
// long answer that keeps coming is waited for, however long it takes in all.
TEST_F(HttpConnectionTest, OnlyAStallEndsAPostNotItsLength) {
  using std::chrono::milliseconds;
  using Trickle = TestApiServer::Trickle;
  std::string text = "x";
  for (int i = 0; i < 4000; ++i) text += static_cast<char>('0' + (i * 7919) % 10);
  struct Case {
    const char* name;
    milliseconds think;  // before the first byte of the answer
    Trickle trickle;
    bool arrives;
  } cases[] = {
      // 2 s in all, past the 1 s to connect plus 0.5 s without data.
      {"Steady", milliseconds(0), {20, milliseconds(100)}, true},
      {"SilentBeforeAnswering", milliseconds(2000), {1, milliseconds(0)}, false},
      {"StallsMidway", milliseconds(0), {10, milliseconds(20), 3, milliseconds(2000)}, false},
  };
  HttpConnection conn({server.Url(), server.Url()}, HttpTimeouts{1000, 500});
  for (const Case& c : cases) {
    server.OnTrickle(
        c.name,
        [&text, think = c.think](const ReceivedRequest&) {
          std::this_thread::sleep_for(think);
          return text;
        },
        c.trickle);
    EXPECT_EQ(conn.ApiPost({std::string("SP=") + c.name, "OE=Op"}) == text, c.arrives) << c.name;
  }
}

TEST_F(HttpConnectionTest, CancelAllEndsAPostOnTheWire) {
  std::atomic<bool> arrived = false;
  server.On("Slow", [&](const ReceivedRequest&) {
    arrived = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    return std::string("xlate");
  });
  HttpConnection conn({server.Url(), test::DeadUrl()});
  std::string result;
  std::thread caller([&] { result = conn.ApiCall(std::string_view("Slow;;Op;")); });
  while (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  conn.CancelAll();
  caller.join();
  EXPECT_EQ(result, "Err");
  EXPECT_EQ(server.Hits(), 1u);                     // no retry after the cancel
  EXPECT_EQ(conn.CurrentEndpoint(), server.Url());  // and no switch
}

TEST_F(HttpConnectionTest, SeveralCallsInFlightGetTheirOwnAnswers) {
  server.On("Slow", [](const ReceivedRequest& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return "x" + r.Field("V");
  });
  HttpConnection conn({server.Url(), server.Url()});
  constexpr int kCalls = 8;
  std::vector<std::string> results(kCalls);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCalls; ++i) {
    threads.emplace_back([&, i] {
      results[i] = conn.ApiCall(ApiRequest{"Slow", {{"V", std::to_string(i)}}, "Op"});
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(results[i], "x" + std::to_string(i));
  EXPECT_EQ(server.Hits(), static_cast<std::size_t>(kCalls));
}

}  // namespace
}  // namespace kelvo
