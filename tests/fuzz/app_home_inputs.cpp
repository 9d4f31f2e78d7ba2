// Server names and page texts that reach the home screen's markup and
// handlers: ids go into generated commands and names into lists without ever
// leaving their attribute or text (no lone quote, no raw tag), and the archive picker's
// text and the badge counters read without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "classwork/Grades.h"
#include "screens/Badges.h"
#include "screens/Segments.h"
#include "screens/Selection.h"
#include "tests/support/PageText.h"

using kelvo::test::QuotesBalanced;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.size() / 2;
  const std::string a = input.substr(0, cut);
  const std::string b = input.substr(cut);

  const std::string list = kelvo::CreatePanelSelectList({{a, b}, {b, a}}, a, b).Str();
  if (!QuotesBalanced(list) || list.find("<script") != std::string::npos) std::abort();

  const std::string contacts = kelvo::CreateList(
      {{a, b, a, b}}, [](const std::string& pic, const std::string&) { return pic; });
  if (!QuotesBalanced(contacts) || contacts.find("<script") != std::string::npos) std::abort();

  (void)kelvo::ReadArchivePick(input, "1405/09/21");
  (void)kelvo::BadgeValueFromText(input);
  return 0;
}
