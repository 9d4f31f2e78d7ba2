// Command addresses and command messages come from the page, and through
// generated HTML from the server and other users: parsing and dispatch must
// survive any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/Log.h"
#include "web/CommandAddress.h"
#include "web/CommandTable.h"

namespace {

kelvo::CommandTable& Table() {
  static kelvo::CommandTable table = [] {
    kelvo::CommandTable t;
    t.Register("I", [](int, int) {});
    t.Register("B", [](bool) {});
    t.Register("D", [](double) {});
    t.Register("S", [](const std::string&, std::string) {});
    t.Register("M", [](int, bool, double, const std::string&) {});
    t.Register("N", [] {});
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    kelvo::SetLogSink([](kelvo::LogLevel, const std::string&, const std::string&) {});
    return true;
  }();
  (void)quiet;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Lead with the scheme half the time so the grammar itself gets explored.
  for (const std::string& address : {input, "KelvoSch:" + input}) {
    auto call = kelvo::ParseCommandAddress(address);
    if (!call) continue;
    for (const auto& arg : call->args) {
      // No argument keeps a piece separator; the reader split at every one.
      if (arg.find(',') != std::string::npos) std::abort();
    }
    Table().Dispatch(*call);
  }
  // The same bytes as a command message, bare and wrapped as the page wraps
  // its arguments: whatever is read dispatches like any other command.
  for (const std::string& message : {input, R"({"name":"S","args":[")" + input + R"(","x"]})"}) {
    if (auto call = kelvo::ReadCommandMessage(message)) Table().Dispatch(*call);
  }
  return 0;
}
