/*
 * Holds the account's memory tables, three of which are local buffers with fixed columns, each
 * kept in its own file in a data folder. kBufferFiles pairs each buffer member with its file name.
 * Saving finds a table in that list by address, and loading walks the list, restoring the fixed
 * columns whenever a file is broken or of another layout.
 */
#include "net/FormTables.h"

#include <sys/stat.h>

#include <cstdio>

#include "util/Log.h"

namespace kelvo {

// The buffer tables' columns are fixed here, and LoadBufferTables checks each loaded file against
// these.
TFormTables::TFormTables()
    : FileSizeMemTable({{"FileName", FieldType::Text, 100}, {"FileSize", FieldType::Integer}}),
      ExmQstAnswrMemTable({{"EqaExamQstId", FieldType::Integer},
                           {"EqaAnswer", FieldType::Integer},
                           {"ExmId", FieldType::Integer},
                           {"EqaStdId", FieldType::Integer}}),
      ExamSabtNahayiMemTable({{"ExecCommend", FieldType::Text, 4000}}) {}

// Ten tables are emptied; the three buffer tables keep their rows.
void TFormTables::SetMemTablesEmptyDataSet() {
  for (TMemTable* t :
       {&ClassListMemTable, &DriverMemTable, &FDMemTableTmp, &MessageContact1MemTable,
        &MessageContact2MemTable, &MessageContact3MemTable, &CourseListMemTable,
        &BarnameClasiMemTable, &ExamMemTable, &ExamQstionMemTable}) {
    t->EmptyDataSet();
  }
}

std::string TFormTables::BufferPath(const std::string& folder, std::string_view file) {
  if (folder.empty()) return std::string(file);
  return folder + (folder.back() == '/' ? "" : "/") + std::string(file);
}

const TFormTables::BufferFile TFormTables::kBufferFiles[3] = {
    {&TFormTables::FileSizeMemTable, kFileSizeFile},
    {&TFormTables::ExmQstAnswrMemTable, kExamAnswersFile},
    {&TFormTables::ExamSabtNahayiMemTable, kExamSubmissionsFile},
};

bool TFormTables::SaveBufferTable(const TMemTable& table, const std::string& folder) const {
  for (const auto& [member, file] : kBufferFiles) {
    // Tables are matched by address, so only the member itself is saved; any other table, even a
    // copy, is logged and refused.
    if (&(this->*member) == &table) return table.SaveToFile(BufferPath(folder, file));
  }
  LogError("SaveBufferTable", "not a buffer table");
  return false;
}

void TFormTables::LoadBufferTables(const std::string& folder) {
  for (const auto& [member, file] : kBufferFiles) {
    TMemTable* table = &(this->*member);
    const std::string path = BufferPath(folder, file);
    struct stat st {};
    // With no file yet, the table keeps its columns and whatever rows it already holds.
    if (::stat(path.c_str(), &st) != 0) continue;
    const std::vector<FieldDef> fixed = table->Fields();
    // A file from an older layout must not change the fixed columns.
    if (!table->LoadFromFile(path) || table->Fields() != fixed) {
      // Kept aside rather than overwritten by the next save.
      const std::string aside = path + ".broken";
      ::rename(path.c_str(), aside.c_str());
      LogError("LoadBufferTables", path + ": unreadable, moved to " + aside + "; starting empty");
      table->SetFields(fixed);
    }
  }
}

}  // namespace kelvo
