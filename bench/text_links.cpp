// Making links in free text against its floor, one plain pass over the same
// text (NewLineToBr). The Ratio benchmark times both in the same iterations:
// the ratio staying the same from 64 KB to 1 MB shows the link pass is linear.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

// Chat-like text: Persian words, line breaks, now and then an address.
const std::string& TextOfSize(std::size_t bytes) {
  static std::map<std::size_t, std::string> cache;
  std::string& text = cache[bytes];
  for (int i = 0; text.size() < bytes; ++i) {
    text += "سلام این پیام شماره " + std::to_string(i) + " است";
    text += i % 7 == 0 ? " https://kelvo.ir/doc/" + std::to_string(i) + "?a=1&b=2" : "";
    text += i % 3 == 0 ? "\r\n" : " <br>";
  }
  return text;
}

void BM_TextUrlsToLinks(benchmark::State& state) {
  const std::string& text = TextOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TextUrlsToLinks(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Convert(benchmark::State& state) {
  const std::string& text = TextOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(convert(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Ratio(benchmark::State& state) {
  const std::string& text = TextOfSize(static_cast<std::size_t>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  Clock::duration links{}, baseline{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(TextUrlsToLinks(text));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(NewLineToBr(text, true));
    auto t2 = Clock::now();
    links += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["links_vs_plain_pass"] = std::chrono::duration<double>(links).count() /
                                          std::chrono::duration<double>(baseline).count();
}

#define KELVO_TEXT_SIZES ->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_TextUrlsToLinks) KELVO_TEXT_SIZES;
BENCHMARK(BM_Convert) KELVO_TEXT_SIZES;
BENCHMARK(BM_Ratio) KELVO_TEXT_SIZES;

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
