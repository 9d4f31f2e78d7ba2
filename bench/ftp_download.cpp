// A 50 MB download from a loopback FTP server through the threaded transfer
// path (TKelvoFtpCmp, progress codes delivered to a UI dispatcher) against the
// curl command line fetching the same file in the same iterations. The Ratio
// counter is our throughput / curl's; the aim is at least 0.8.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "net/KelvoFtpCmp.h"
#include "support/Fakes.h"
#include "support/FtpServer.h"
#include "support/TempFolder.h"

extern char** environ;

namespace kelvo {
namespace {

namespace fs = std::filesystem;
// 50 MiB, or 52,428,800 bytes. Each download is checked against this size, and a short one gives
// -1 instead of a time.
constexpr std::int64_t kFileBytes = 50LL * 1024 * 1024;

// A temporary folder holding the local download folder and the loopback server's root, where
// big.bin is written.
struct Setup {
  test::TempFolder tmp;
  std::unique_ptr<test::FtpServer> server;
  std::string local;
  Setup() {
    fs::create_directories(tmp.Path("local"));
    local = tmp.Path("local") + "/";
    server = std::make_unique<test::FtpServer>(tmp.Path("server"));
    // Random bytes, so nothing on the way can shortcut the content.
    std::mt19937_64 gen(42);
    std::string data(kFileBytes, '\0');
    // A fixed seed gives the same bytes on every run. 52,428,800 is a multiple of 8, so 6,553,600
    // draws fill every byte.
    for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
      std::uint64_t v = gen();
      std::memcpy(&data[i], &v, 8);
    }
    std::ofstream(server->Root() + "/big.bin", std::ios::binary) << data;
  }
};

// Static, so the file is written and the server started only on the first call.
Setup& Shared() {
  static Setup setup;
  return setup;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Seconds from FileDownlod until WorkProc reports an end, or -1 on a short file. The old copy is
// removed first so it cannot pass the size check.
double ThreadedDownload(Setup& s, test::TestDispatcher& ui) {
  const std::string dest = s.local + "big.bin";
  fs::remove(dest);
  bool ended = false;
  TKelvoFtpCmp cmp(ui);
  TFtpParams p;
  p.Host = "127.0.0.1";
  p.Port = s.server->Port();
  p.Username = kFtpUsername;
  p.Password = kFtpPassword;
  p.SourceFile = "big.bin";
  p.DestinationFile = dest;
  p.FieldName = dest;
  p.PlaceId = 1;
  // Both the ended and the failed code stop the wait; a failure then shows in the size check.
  p.WorkProc = [&](int, int code, const std::string&, TWorkMode, const std::string&) {
    if (code == kFtpThreadEnded || code == kFtpThreadFailed) ended = true;
  };
  auto start = std::chrono::steady_clock::now();
  cmp.FileDownlod(p);
  ui.RunUntil([&] { return ended; }, 120000);
  auto elapsed = Seconds(std::chrono::steady_clock::now() - start);
  if (static_cast<std::int64_t>(fs::file_size(dest)) != kFileBytes) return -1;
  return elapsed;
}

// posix_spawnp finds curl on PATH. A failed start, a non-zero status or a wrong size gives -1.
double CurlCommandLine(Setup& s) {
  const std::string dest = s.local + "curl.bin";
  fs::remove(dest);
  const std::string url = "ftp://" + std::string(kFtpUsername) + ":" + kFtpPassword +
                          "@127.0.0.1:" + std::to_string(s.server->Port()) + "/big.bin";
  const char* argv[] = {"curl", "-s", "-o", dest.c_str(), url.c_str(), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (::posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  auto elapsed = Seconds(std::chrono::steady_clock::now() - start);
  if (status != 0 || static_cast<std::int64_t>(fs::file_size(dest)) != kFileBytes) return -1;
  return elapsed;
}

void BM_FtpDownloadRatio(benchmark::State& state) {
  Setup& s = Shared();
  test::TestDispatcher ui;
  double ours = 0, curl = 0;
  for (auto _ : state) {
    double a = ThreadedDownload(s, ui);
    double b = CurlCommandLine(s);
    if (a < 0 || b < 0) {
      state.SkipWithError("a download failed");
      return;
    }
    ours += a;
    curl += b;
    // With UseManualTime only our download is reported as the iteration's time.
    state.SetIterationTime(a);
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  // Example: five iterations move 262,144,000 bytes, and 2.5 s of curl time gives about 104.9
  // MB/s. Ratio is time over time, which equals throughput over throughput, since both sides move
  // the same bytes.
  state.counters["CurlMBps"] = state.iterations() * kFileBytes / curl / 1e6;
  state.counters["Ratio"] = curl / ours;
}
BENCHMARK(BM_FtpDownloadRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
