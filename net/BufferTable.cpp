#include "net/BufferTable.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "net/MemTable.h"
#include "util/Log.h"

namespace kelvo {

std::string BufferPath(const std::string& folder, std::string_view file) {
  if (folder.empty()) return std::string(file);
  return folder + (folder.back() == '/' ? "" : "/") + std::string(file);
}

void LoadBufferTable(TMemTable& table, const std::string& folder, std::string_view file) {
  const std::string path = BufferPath(folder, file);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  const std::vector<FieldDef> fixed = table.Fields();
  // A file from an older layout must not change the fixed columns.
  if (!table.LoadFromFile(path) || table.Fields() != fixed) {
    // Kept aside rather than overwritten by the next save.
    const std::string aside = path + ".broken";
    ::rename(path.c_str(), aside.c_str());
    LogError("LoadBufferTables", path + ": unreadable, moved to " + aside + "; starting empty");
    table.SetFields(fixed);
  }
}

}  // namespace kelvo
