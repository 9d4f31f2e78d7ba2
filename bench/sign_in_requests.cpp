// 500 sign-in requests to the reference server through the client's request
// path (HttpConnection::ApiCall: fields enciphered, form encoded, posted on
// the thread's kept connection, answer inflated and decoded) against a bare
// libcurl loop posting the same form on one reused handle, alternating in
// the same run. The counter is the client's time per request over the bare
// loop's; the aim is at most 1.2.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpConnection.h"
#include "tests/devserver/ServerProcess.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
// Request pairs per iteration; with Iterations(1) each side makes 500 in all.
constexpr int kRequests = 500;

// Static and shared by both sides, so the client and the bare loop post the same fields.
const ApiRequest& SignIn() {
  static const ApiRequest request{"Login",
                                  {{"UserName", "2222222222"},
                                   {"UserPass", "parent1"},
                                   {"UserAppVersion", "601"},
                                   {"UserDevice", "Win (IE-Version 605.1.15)"}},
                                  "Op"};
  return request;
}

// A fresh folder per process. A shell command initialises the database from the seed, then the
// server starts on port 0, and its first line, after "listening on ", gives the URL. A failed
// initialisation leaves url empty, and the benchmark then skips.
struct Server {
  fs::path dir = fs::temp_directory_path() / ("kelvo-bench-signin-" + std::to_string(getpid()));
  std::unique_ptr<test::ServerProcess> process;
  std::string url;
  Server() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "kelvo.db").string();
    const std::string init = std::string("'") + KELVO_DEVSERVER_BIN + "' --db '" + db +
                             "' --init-db '" + KELVO_DEVSERVER_DIR + "/seed' > /dev/null";
    if (std::system(init.c_str()) != 0) return;
    process = std::make_unique<test::ServerProcess>(
        std::vector<std::string>{KELVO_DEVSERVER_BIN, "--db", db, "--port", "0"});
    const std::string line = process->ReadLine();
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) == 0) url = line.substr(prefix.size());
    process->ReadLine();  // "ready"
  }
  // The server process object is released before its folder is removed.
  ~Server() {
    process.reset();
    fs::remove_all(dir);
  }
};

// libcurl's write callback appends each chunk to the string set as CURLOPT_WRITEDATA. It returns
// the full size, since a smaller count makes libcurl stop the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The floor: one handle, its connection kept, the form built once.
class BareLoop {
 public:
  // The form is built once with the client's own BuildRequestFields and EncodeFormBody. form_ is a
  // member because libcurl reads CURLOPT_POSTFIELDS from the caller's buffer without copying it.
  // The empty Expect header keeps libcurl from sending Expect: 100-continue.
  explicit BareLoop(const std::string& url) : curl_(curl_easy_init()) {
    std::vector<std::string> lines;
    BuildRequestFields(SignIn(), lines);
    form_ = EncodeFormBody(lines);
    headers_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, form_.c_str());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form_.size()));
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
  }
  ~BareLoop() {
    curl_easy_cleanup(curl_);
    curl_slist_free_all(headers_);
  }
  // A success needs both CURLE_OK and a non-empty answer.
  bool Post() {
    body_.clear();
    return curl_easy_perform(curl_) == CURLE_OK && !body_.empty();
  }

 private:
  CURL* curl_;
  curl_slist* headers_ = nullptr;
  std::string form_;
  std::string body_;
};

void BM_SignInRatio(benchmark::State& state) {
  Server server;
  if (server.url.empty()) {
    state.SkipWithError("the reference server did not start");
    return;
  }
  HttpConnection client({server.url, server.url});
  BareLoop bare(server.url);
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, floor{};
  // Client and bare loop alternate request by request, each timed separately.
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      const auto t0 = Clock::now();
      // Counts as signed in when the answer, from its second character on, starts with "[{".
      const bool signedIn = client.ApiCall(SignIn()).rfind("[{", 1) == 1;
      const auto t1 = Clock::now();
      const bool posted = bare.Post();
      const auto t2 = Clock::now();
      if (!signedIn || !posted) {
        state.SkipWithError("a sign-in failed");
        return;
      }
      ours += t1 - t0;
      floor += t2 - t1;
    }
  }
  // Example: 0.6 s for the client's 500 requests is 1,200 us each. Against 0.5 s for the bare
  // loop, client_vs_bare_time is 1.2.
  const double requests = static_cast<double>(state.iterations()) * kRequests;
  state.counters["client_us_per_request"] =
      std::chrono::duration<double>(ours).count() / requests * 1e6;
  state.counters["bare_us_per_request"] =
      std::chrono::duration<double>(floor).count() / requests * 1e6;
  state.counters["client_vs_bare_time"] =
      std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(floor).count();
}
BENCHMARK(BM_SignInRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
