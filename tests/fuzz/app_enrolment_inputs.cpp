// Texts that reach fees and pre-registration from the page and the server:
// the page's "%"-joined step values come back value for value, a stored
// serial splits into parts of itself, amounts read without fault, and names,
// banks and kinds never leave their markup.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/Enrolment.h"
#include "admin/Finance.h"
#include "tests/support/PageText.h"

using kelvo::test::QuotesBalanced;

namespace {

// As the page writes a value into the joined list.
std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\' || c == '%') out += '\\';
    out += c;
  }
  return out;
}

bool Clean(const std::string& markup) {
  return QuotesBalanced(markup) && markup.find("<script") == std::string::npos;
}
bool Clean(const kelvo::Html& markup) {
  return Clean(markup.Str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.size() / 2;
  const std::vector<std::string> values{input.substr(0, cut), input.substr(cut)};
  if (kelvo::SplitStepValues(Escaped(values[0]) + "%" + Escaped(values[1])) != values) std::abort();

  const kelvo::TSerialParts serial = kelvo::SplitSerial(input);
  for (const std::string* part : {&serial.Letter, &serial.TwoDigits, &serial.SixDigits})
    if (part->size() > input.size()) std::abort();

  if (const auto rials = kelvo::ParseRials(input)) (void)kelvo::GroupedRials(*rials);

  if (!Clean(kelvo::SalTStdListCreate({{values[0], values[1], 0, input}}))) std::abort();
  if (!Clean(kelvo::FinancePaymentChartCreate(
          {{input, values[0], 1, 2, 3, 4}, {input, values[1], 5, 6, 7, 8}})))
    std::abort();
  if (!Clean(kelvo::FinancePaymentStdHistoryCreate({{5, input, 1, values[0], values[1], input}})))
    std::abort();
  if (!Clean(kelvo::DueChequesText({{1, values[0], values[1], input}}))) std::abort();
  return 0;
}
