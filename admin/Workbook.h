#pragma once
// Workbooks (report cards), published per school month. A student or parent
// lists the student's workbooks and opens one; a manager picks a month and
// creates, lists or deletes the current class's workbooks; a teacher reads the
// statistics of the marks he gave in a month.
//
// A command opening a workbook carries the month number and the student's id
// only: the month's name shown over the card is taken from the rows the list
// was drawn from, so no name ever travels through a command address.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;

// Months of the school year, from مهر (0) to شهریور (11).
inline constexpr int kSchoolMonths = 12;
const char* SchoolMonthName(int month);
// The school month of a Shamsi month number (1 فروردین .. 12 اسفند).
int SchoolMonthOfShamsiMonth(int shamsiMonth);
// Whether marks of this class level are descriptive (primary grades).
bool DescriptiveLevel(int classLevel);
// The descriptive label of a mark, as a list shows it or as the report card
// does (the card writes the lowest level out in full); empty outside 1..5.
std::string WorkbookMarkLabel(double mark, bool onCard);
// A mark as shown: its label for primary grades, else its text.
std::string WorkbookMark(const std::string& mark, int classLevel, bool onCard);

// ---- builders (pure); every text from the server is escaped ----
Html WorkbookListCreate(TMemTable& rows);
// The monthly averages of the list's cards as a line, in the school year's
// order: each card's month name, its total (null where it is no number) and
// the total as the list shows it. A primary class's totals stand on its four
// levels; cards of the other kind of class than the latest are left out.
nlohmann::json WorkbookChartData(TMemTable& rows);
// Index 1 header, 2 courses, 3 history.
Html WorkbookCreate(TMemTable& rows, int Index, int ClassLev);
Html WorkbookMonthComboCreate(TMemTable& months, int chosenMonth);
// A student whose id is no number is left out.
Html WorkBookStdListCreate(TMemTable& rows, int classLevel);
Html WorkBookCreateDeleteCardCreate(bool CrtFlag, int WrkType);
// teacherName and school: the signed-in teacher's, unescaped.
Html WorkbookCreateTeacher(TMemTable& rows, const std::string& teacherName,
                           const std::string& school);
// The teacher's month select, the chosen month marked.
Html WorkbookTeacherMonthCard(int chosenMonth);
// The card that asks for another try and sends command(month) when clicked.
Html WorkbookRetryCard(const std::string& command, int month);

class TWorkbook : public TFeature {
 public:
  explicit TWorkbook(const TFeatureShell& shell);

  // Page handlers. WrkTypeName is not read: the name is found by the month.
  void WorkbookDrow(int WrkType, const std::string& WrkTypeName, const std::string& StdUid);
  void ChangeWrkType(int WrkType);
  void WorkBookCreate(int WrkType);
  void WorkBookDelete(int WrkType);
  void WorkbookDrowTeacher(int Flag);

  // Sections.
  void WorkbookListDrow();
  void WTypeDrowForManager();
  void WorkBookStdListForManager(int WrkType);

  void SignOut() override;

  // The school month of today.
  int TodaySchoolMonth() const;

 private:
  void RegisterCommands();
  std::string MonthName(int month) const;
  void ShowStudentList(TMemTable& rows, int month);
  void ShowCreateDeleteCard(bool create, int month);
  int CurrentClassLevel() const;

  TMainForm& form_;
  TNavigation& navigation_;
  // Month names as the last list or month picker gave them.
  std::map<int, std::string> monthNames_;
};

}  // namespace kelvo
