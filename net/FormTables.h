#pragma once
// The main form's named result tables and the three local buffer tables.

#include <string>
#include <string_view>

#include "net/MemTable.h"

namespace kelvo {

inline constexpr std::string_view kFileSizeFile = "TmFs.xml";
inline constexpr std::string_view kExamAnswersFile = "TmExAnw.xml";
inline constexpr std::string_view kExamSubmissionsFile = "TmExSbtNhy.xml";

struct TFormTables {
  TFormTables();

  TMemTable LogInDetails;
  TMemTable ClassListMemTable;
  TMemTable StudentListMemTable;
  TMemTable MessageContact1MemTable;
  TMemTable MessageContact2MemTable;
  TMemTable MessageContact3MemTable;
  TMemTable DriverMemTable;
  TMemTable BarnameClasiMemTable;
  TMemTable CourseListMemTable;
  TMemTable ExamMemTable;
  TMemTable ExamQstionMemTable;
  TMemTable FDMemTableTmp;
  TMemTable TmpMemTable;
  TMemTable OnlineClassMemTable;
  TMemTable SOnlClssMemTable;

  // Local buffers, never filled from the server; fixed columns.
  TMemTable FileSizeMemTable;        // FileName, FileSize
  TMemTable ExmQstAnswrMemTable;     // EqaExamQstId, EqaAnswer, ExmId, EqaStdId
  TMemTable ExamSabtNahayiMemTable;  // ExecCommend

  // Empties the tables of the previous user's school work between users; the
  // login rows, the children, the list in front, the online-class tables and
  // the buffers stay.
  void SetMemTablesEmptyDataSet();

  // Loads each buffer table from its file in folder. A missing file is a first
  // start; a broken one is moved aside to "<file>.broken", logged, and the
  // table starts empty.
  void LoadBufferTables(const std::string& folder);
  // Writes one of the three buffer tables to its file in folder (atomically);
  // false, logged, when it cannot be written or is not a buffer table.
  bool SaveBufferTable(const TMemTable& table, const std::string& folder) const;
  // The path of a buffer file in folder.
  static std::string BufferPath(const std::string& folder, std::string_view file);

 private:
  struct BufferFile {
    TMemTable TFormTables::*table;
    std::string_view file;
  };
  static const BufferFile kBufferFiles[3];
};

}  // namespace kelvo
