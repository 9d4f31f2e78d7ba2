// A 2,000-row list of every row kind built by F7ListCreate against its floor:
// appending the same bytes, row by row, to one string. The Ratio benchmark
// times both in the same iterations and reports builder throughput over the
// concatenation's; the aim is at least 0.5.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "web/FrameWork7HtmlCreate.h"

namespace kelvo {
namespace {

constexpr int kRows = 2000;

// Rows shaped like the school's lists: Persian titles and names, click
// handlers, a picture or an icon, now and then an address in the text.
Tf7ListRow Row(int kind, int i) {
  Tf7ListRow r;
  r.ALikind = static_cast<std::uint8_t>(kind);
  const std::string n = std::to_string(i);
  r.AId = "Row" + n;
  r.ALiId = "Li" + n;
  r.AClassLi = "swipeout";
  r.ATitle = "تکلیف شماره " + n + " درس ریاضی";
  r.AText = i % 10 == 0 ? "جزئیات در https://kelvo.ir/doc/" + n
                        : "حل تمرین‌های صفحه " + n;
  r.ASubTitle = "۱۴۰۳/۰۷/۱۲";
  r.AAfter = n;
  r.AOnClick = "location.href=\"KelvoSch:HomeListClick(" + n + ",1)\"";
  r.AValue = "مقدار " + n;
  r.AName = "Group";
  r.Atype = "text";
  r.AAccordionItemContent = "<p>توضیحات تکلیف " + n + "</p>";
  if (i % 2)
    r.AImg.ASrc = "../../files/u" + n + ".png";
  else
    r.AIcon.AName = "person";
  r.AImg.AWidth = r.AImg.AHeight = "44";
  r.ATextRowCount = 2;
  r.ATextRow = {{"", "", "", "معلم:", "", "", "", "خانم احمدی"},
                {"", "", "", "مهلت:", "", "", "", "سه روز"}};
  r.AComboBox.AId = "Sel" + n;
  r.AComboBox.ARowCount = 2;
  r.AComboBox.AOptionRow = {{"", "", "", "بله", "selected", "1", ""},
                            {"", "", "", "خیر", "", "0", ""}};
  return r;
}

struct Case {
  TF7List list;
  std::string head, tail;         // the list's own markup around its rows
  std::vector<std::string> rows;  // each row's markup as the builder wrote it
};

// Row kinds 0-9 in a simple list; 10 is row kind 3 in an accordion list.
const Case& CaseOf(int arg) {
  static std::vector<Case> cache(11);
  Case& c = cache[static_cast<std::size_t>(arg)];
  if (!c.rows.empty()) return c;
  c.list.Akind = arg == 10 ? 2 : (arg == 6 || arg == 7) ? 1 : 0;
  c.list.Aid = "HomeList";
  const int kind = arg == 10 ? 3 : arg;
  TF7List empty = c.list;
  const std::string bare = F7ListCreate(empty);
  c.head = bare.substr(0, bare.size() - std::string("</ul></div>").size());
  c.tail = "</ul></div>";
  for (int i = 0; i < kRows; ++i) {
    c.list.ARow.push_back(Row(kind, i));
  }
  c.list.Acount = kRows;
  // Cut the whole list into its rows at each "<li".
  const std::string all = F7ListCreate(c.list);
  std::size_t at = c.head.size();
  for (int i = 0; i < kRows; ++i) {
    const std::size_t next =
        i + 1 < kRows ? all.find("<li class=", at + 1) : all.size() - c.tail.size();
    c.rows.push_back(all.substr(at, next - at));
    at = next;
  }
  return c;
}

std::string Concatenated(const Case& c) {
  std::string out = c.head;
  for (const std::string& row : c.rows) out += row;
  out += c.tail;
  return out;
}

void BM_ListCreate(benchmark::State& state) {
  const Case& c = CaseOf(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string html = F7ListCreate(c.list);
    bytes = html.size();
    benchmark::DoNotOptimize(html);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Both sides in the same iterations, so machine load hits them alike.
void BM_Ratio(benchmark::State& state) {
  const Case& c = CaseOf(static_cast<int>(state.range(0)));
  if (Concatenated(c) != F7ListCreate(c.list)) {
    state.SkipWithError("the concatenation does not match the builder's bytes");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration builder{}, baseline{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(F7ListCreate(c.list));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(Concatenated(c));
    auto t2 = Clock::now();
    builder += t1 - t0;
    baseline += t2 - t1;
  }
  // Throughput ratio: concatenation time over builder time.
  state.counters["builder_vs_concat"] = std::chrono::duration<double>(baseline).count() /
                                        std::chrono::duration<double>(builder).count();
}

#define KELVO_LIST_KINDS ->DenseRange(0, 10)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ListCreate) KELVO_LIST_KINDS;
BENCHMARK(BM_Ratio) KELVO_LIST_KINDS;

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
