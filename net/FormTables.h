#pragma once
// The tables of the signed-in account that every screen reads: its sign-in
// rows, and the classes or children it works on.

#include "net/MemTable.h"

namespace kelvo {

struct TFormTables {
  TMemTable LogInDetails;
  TMemTable ClassListMemTable;
  TMemTable StudentListMemTable;

  // Empties what was kept for the previous user's school work between users;
  // the login rows and the children stay.
  void SetMemTablesEmptyDataSet() { ClassListMemTable.EmptyDataSet(); }
};

}  // namespace kelvo
