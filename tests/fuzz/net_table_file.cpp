// Any buffer file loads or is refused; what loads saves and reloads unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "net/MemTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps parallel fuzzing processes off each other's file. Being static, the path
  // is built once per process.
  static const std::string path = "/tmp/kelvo-fuzz-table-" + std::to_string(::getpid()) + ".xml";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kelvo::TMemTable table;
  // A refused file ends the run. Only a file that loads must then survive the round trip.
  if (!table.LoadFromFile(path)) return 0;
  // The save writes over the same file the input came from.
  if (!table.SaveToFile(path)) std::abort();
  kelvo::TMemTable back;
  // A fresh table must read back the same fields and the same rows.
  if (!back.LoadFromFile(path) || back.Fields() != table.Fields() ||
      back.AllRows() != table.AllRows()) {
    std::abort();
  }
  return 0;
}
