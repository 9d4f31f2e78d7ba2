#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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

// A call has one deadline for everything: a server that says nothing, or
// trickles its answer a few bytes at a time, ends the call by then instead of
// holding a screen for as long as it likes; an answer in time arrives.
TEST_F(HttpConnectionTest, ACallEndsByItsDeadlineWhateverTheServerDoes) {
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
      {"InTime", milliseconds(0), {5, milliseconds(50)}, true},
      {"Silent", milliseconds(4000), {1, milliseconds(0)}, false},
      // Bytes keep coming, every 150 ms, for 6 s.
      {"Drips", milliseconds(0), {40, milliseconds(150)}, false},
  };
  const HttpTimeouts timeouts{500, 1500, 500};
  HttpConnection conn({server.Url(), server.Url()}, timeouts);
  for (const Case& c : cases) {
    server.OnTrickle(
        c.name,
        [&text, think = c.think](const ReceivedRequest&) {
          std::this_thread::sleep_for(think);
          return text;
        },
        c.trickle);
    const auto start = std::chrono::steady_clock::now();
    const ApiResult r = conn.Call(ApiRequest{c.name, {}, "Op"}, nullptr);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.text == text, c.arrives) << c.name;
    EXPECT_EQ(r.failure, c.arrives ? FailureKind::None : FailureKind::NoConnection) << c.name;
    // Both endpoints together; the margin is for a loaded machine.
    EXPECT_LT(took, milliseconds(timeouts.totalMs + 1000)) << c.name;
  }
}

// A primary that takes the call and never answers still leaves the fallback
// its share of the same deadline.
TEST_F(HttpConnectionTest, AStalledPrimaryLeavesTheFallbackTime) {
  TestApiServer fallback;
  fallback.On("Echo", [](const ReceivedRequest&) { return std::string("xfallback"); });
  server.On("Echo", [](const ReceivedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    return std::string("xlate");
  });
  HttpConnection conn({server.Url(), fallback.Url()}, HttpTimeouts{500, 2000, 800});
  const ApiResult r = conn.Call(ApiRequest{"Echo", {}, "Op"}, nullptr);
  EXPECT_EQ(r.text, "xfallback");
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(conn.CurrentEndpoint(), fallback.Url());
}

// What failed decides what the user reads: the line, the server, or its answer.
TEST_F(HttpConnectionTest, FailuresSayWhatFailed) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    FailureKind want;
    long wantStatus;
  } cases[] = {
      {"ErrorPage", "<html>Internal error</html>", 500, FailureKind::ServerError, 500},
      {"NotFound", "Not found", 404, FailureKind::ServerError, 404},
      {"Garbage", "\x01\x02 random bytes", 200, FailureKind::Unreadable, 200},
      {"HtmlAsAnswer", "<html>proxy login</html>", 200, FailureKind::Unreadable, 200},
      {"Truncated", EncodeAnswer("x[{\"A\":1}]").substr(0, 10), 200, FailureKind::Unreadable, 200},
  };
  HttpConnection conn({server.Url(), server.Url()});
  for (const Case& c : cases) {
    server.AnswerRaw(c.body, c.status);
    const ApiResult r = conn.Call(ApiRequest{"Echo", {}, "Op"}, nullptr);
    EXPECT_EQ(r.text, "Err") << c.name;
    EXPECT_EQ(r.failure, c.want) << c.name;
    EXPECT_EQ(r.httpStatus, c.wantStatus) << c.name;
  }
  server.AnswerRaw("");  // answers from handlers again
  server.On("Refuses", [](const ReceivedRequest&) { return std::string("Err"); });
  EXPECT_EQ(conn.Call(ApiRequest{"Refuses", {}, "Op"}, nullptr).failure, FailureKind::FailedAnswer);
  HttpConnection nowhere({test::DeadUrl(), test::DeadUrl()});
  EXPECT_EQ(nowhere.Call(ApiRequest{"Echo", {}, "Op"}, nullptr).failure, FailureKind::NoConnection);
}

// A post on the wire ends at once when the user gives its call up, or when
// the program shuts the connection down: without a try on the fallback or a
// switch to it.
TEST_F(HttpConnectionTest, ACancelEndsAPostOnTheWire) {
  using std::chrono::milliseconds;
  std::atomic<bool> arrived = false;
  server.On("Slow", [&](const ReceivedRequest&) {
    arrived = true;
    std::this_thread::sleep_for(milliseconds(3000));
    return std::string("xlate");
  });
  for (const bool wholeConnection : {false, true}) {
    arrived = false;
    const std::size_t hitsBefore = server.Hits();
    HttpConnection conn({server.Url(), test::DeadUrl()});
    std::atomic<bool> cancelled = false;
    ApiResult result;
    std::thread caller([&] { result = conn.Call(ApiRequest{"Slow", {}, "Op"}, &cancelled); });
    while (!arrived) std::this_thread::sleep_for(milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    if (wholeConnection)
      conn.CancelAll();
    else
      cancelled = true;
    caller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500)) << wholeConnection;
    EXPECT_EQ(result.text, "Err");
    EXPECT_EQ(result.failure, FailureKind::Cancelled);
    EXPECT_EQ(server.Hits(), hitsBefore + 1) << "no retry after the cancel";
    EXPECT_EQ(conn.CurrentEndpoint(), server.Url()) << "and no switch";
  }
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

// A server that talks HTTP over bare sockets, so a test decides what happens
// to a connection after an answer: kept, closed without a word, or broken in
// the middle of its second answer.
class RawServer {
 public:
  enum class Mode { KeepsOpen, ClosesAfterEachAnswer, BreaksSecondAnswer };
  explicit RawServer(Mode mode) : mode_(mode) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { AcceptLoop(); });
  }
  ~RawServer() {
    stopping_ = true;
    // The client keeps its connection: end the read waiting on it.
    ::shutdown(current_, SHUT_RDWR);
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Api"; }
  int Connections() const { return connections_; }

 private:
  void AcceptLoop() {
    for (;;) {
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      ++connections_;
      current_ = fd;
      if (!stopping_) Serve(fd);
      current_ = -1;
      ::close(fd);
    }
  }
  // One connection at a time is enough for posts made one after another.
  void Serve(int fd) {
    const std::string body = EncodeAnswer("xok");
    const std::string whole =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (int answered = 0; ReadRequest(fd); ++answered) {
      if (mode_ == Mode::BreaksSecondAnswer && answered == 1) {
        const std::string half = whole.substr(0, whole.size() - 4);
        ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
        return;
      }
      ::send(fd, whole.data(), whole.size(), MSG_NOSIGNAL);
      if (mode_ == Mode::ClosesAfterEachAnswer) return;
    }
  }
  static bool ReadRequest(int fd) {
    std::string got;
    char buf[4096];
    std::size_t headEnd;
    while ((headEnd = got.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      got.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t at = got.find("Content-Length: ");
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
    while (got.size() < headEnd + 4 + length) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  const Mode mode_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> connections_{0};
  std::atomic<int> current_{-1};
  std::atomic<bool> stopping_{false};
};

// Posts one after another keep their connection; when the server has closed
// or broken it, the post still gets its answer from the same endpoint, with
// no switch to the (dead) fallback.
TEST(KeptConnection, PostsSurviveAServerThatClosedOrBrokeIt) {
  using Mode = RawServer::Mode;
  struct Case {
    const char* name;
    Mode mode;
    int connections;  // for three posts
  } cases[] = {
      {"KeepsOpen", Mode::KeepsOpen, 1},
      {"ClosesAfterEachAnswer", Mode::ClosesAfterEachAnswer, 3},
      // Each connection's second answer breaks: the retry opens the next one.
      {"BreaksSecondAnswer", Mode::BreaksSecondAnswer, 3},
  };
  for (const Case& c : cases) {
    RawServer server(c.mode);
    HttpConnection conn({server.Url(), test::DeadUrl()});
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(conn.ApiPost({"SP=Echo", "OE=Op"}), "xok") << c.name << " post " << i;
      EXPECT_EQ(conn.CurrentEndpoint(), server.Url()) << c.name << " post " << i;
    }
    EXPECT_EQ(server.Connections(), c.connections) << c.name;
  }
}

}  // namespace
}  // namespace kelvo
