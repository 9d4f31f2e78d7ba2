// The answer pipeline (inflate, UTF-16LE -> UTF-8, JSON -> table) against its
// floor: a raw zlib inflate plus a bare nlohmann::json::parse of the same
// content. The Ratio benchmarks time both in the same iterations and report
// pipeline throughput / baseline throughput; the aim is at least 0.5.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "net/AnswerCodec.h"
#include "net/TableJson.h"

namespace kelvo {
namespace {

struct Answer {
  std::string json;  // UTF-8, without the leading character
  std::string body;  // what the server sends
};

// Rows shaped like a homework list: numbers, flags, Persian text, dates.
const Answer& AnswerOfSize(std::size_t bytes) {
  static std::map<std::size_t, Answer> cache;
  auto& a = cache[bytes];
  if (!a.body.empty()) return a;
  std::string json = "[";
  for (int i = 0; json.size() < bytes; ++i) {
    if (i) json += ',';
    json += "{\"HmwId\":" + std::to_string(100000 + i) + ",\"HmwTitle\":\"تکلیف شماره " +
            std::to_string(i) +
            " درس ریاضی\",\"HmwDesc\":\"حل تمرین‌های صفحه " +
            std::to_string(i % 300) + " تا آخر فصل\",\"HmwDate\":\"1403/07/" +
            std::to_string(10 + i % 20) + "\",\"Avg\":" + std::to_string(i % 20) +
            ".25,\"Done\":" + (i % 2 ? "true" : "false") + ",\"Note\":null}";
  }
  json += ']';
  a.json = json;
  a.body = EncodeAnswer("x" + json);
  return a;
}

void Pipeline(const Answer& a) {
  std::string text = DecodeAnswer(a.body);
  TMemTable table;
  benchmark::DoNotOptimize(FillTableFromJson(text, table));
}

void Baseline(const Answer& a) {
  benchmark::DoNotOptimize(InflateZlib(a.body));
  benchmark::DoNotOptimize(nlohmann::json::parse(a.json));
}

void SetBytes(benchmark::State& state, const Answer& a) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.json.size()));
}

void BM_AnswerPipeline(benchmark::State& state) {
  const Answer& a = AnswerOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) Pipeline(a);
  SetBytes(state, a);
}

void BM_InflateOnly(benchmark::State& state) {
  const Answer& a = AnswerOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(InflateZlib(a.body));
  SetBytes(state, a);
}

void BM_JsonParseOnly(benchmark::State& state) {
  const Answer& a = AnswerOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(a.json));
  SetBytes(state, a);
}

// Both sides in the same iterations, so machine load hits them alike.
void BM_Ratio(benchmark::State& state) {
  const Answer& a = AnswerOfSize(static_cast<std::size_t>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  Clock::duration pipeline{}, baseline{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    Pipeline(a);
    auto t1 = Clock::now();
    Baseline(a);
    auto t2 = Clock::now();
    pipeline += t1 - t0;
    baseline += t2 - t1;
  }
  // Throughput ratio: baseline time over pipeline time.
  state.counters["pipeline_vs_inflate_parse"] = std::chrono::duration<double>(baseline).count() /
                                                std::chrono::duration<double>(pipeline).count();
}

#define KELVO_ANSWER_SIZES \
  ->Arg(10 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_AnswerPipeline) KELVO_ANSWER_SIZES;
BENCHMARK(BM_InflateOnly) KELVO_ANSWER_SIZES;
BENCHMARK(BM_JsonParseOnly) KELVO_ANSWER_SIZES;
BENCHMARK(BM_Ratio) KELVO_ANSWER_SIZES;

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
