// Server bodies and result texts: decoding either fails with AnswerError or
// gives text; a fill never throws, and a filled table reads without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/AnswerCodec.h"
#include "net/TableJson.h"

namespace {

void FillAndRead(std::string text) {
  kelvo::TMemTable table;
  const bool filled = kelvo::FillTableFromJson(text, table);
  if (text == "[]" && table.RecordCount() != 0) std::abort();
  if (!filled) return;
  for (table.First(); !table.Eof(); table.Next()) {
    for (const auto& f : table.Fields()) {
      (void)table.AsInteger(f.name);
      (void)table.AsFloat(f.name);
      (void)table.AsBoolean(f.name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  FillAndRead(input);  // the input as a result text
  try {
    FillAndRead(kelvo::DecodeAnswer(input, 1 << 20));  // the input as a response body
  } catch (const kelvo::AnswerError&) {
  }
  // Text from a body always survives the server's encoding unchanged.
  const std::string utf8 = kelvo::Utf16LeToUtf8(input.substr(0, size & ~std::size_t{1}));
  if (kelvo::DecodeAnswer(kelvo::EncodeAnswer(utf8)) != utf8) std::abort();
  return 0;
}
