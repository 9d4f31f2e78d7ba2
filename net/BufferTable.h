#pragma once
// Local buffer tables: fixed columns, kept in one file each in the data folder,
// never filled from the server.

#include <string>
#include <string_view>

namespace kelvo {

class TMemTable;

// The client's own buffer files; no remote name may be any of them.
inline constexpr std::string_view kFileSizeFile = "TmFs.xml";
inline constexpr std::string_view kExamAnswersFile = "TmExAnw.xml";
inline constexpr std::string_view kExamSubmissionsFile = "TmExSbtNhy.xml";

// The path of a buffer file in folder.
std::string BufferPath(const std::string& folder, std::string_view file);

// Loads table from its file in folder. A missing file is a first start; a
// broken one, or one of another layout, is moved aside to "<file>.broken",
// logged, and the table starts empty with its own columns.
void LoadBufferTable(TMemTable& table, const std::string& folder, std::string_view file);

}  // namespace kelvo
