#pragma once
// Grades: a teacher records them for the students of a class, one at a time
// or the whole list at once, and corrects or deletes them in a student's
// monthly archive; staff open each student's archive; parents and students
// see their own archive by month and course.
//
// Primary classes (levels up to 6) are graded with four descriptive levels
// instead of numbers; the level is that of the class the user works on.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"

namespace kelvo {

class TMainForm;
class TMemTable;

// Today's Shamsi date "yyyy/mm/dd" by the form's clock and offset; empty when
// the clock gives no date.
std::string TodayShamsi(TMainForm& form);

// The level of the class whose grades are shown: the current class of a
// teacher or manager, the chosen child's class of a parent, a student's own.
// -1 when the list holds no such class (numbers are then shown).
int CurrentClassLevel(TMainForm& form);

inline constexpr int kLastDescriptiveLevel = 6;
// The type whose grades are shown without a percent sign.
inline constexpr const char* kGradeTypeOutOfTwenty = "14";

// A grade value typed by the user (Persian digits allowed) as a number;
// nullopt for anything else.
std::optional<double> ReadGradeNumber(const std::string& typed);
// The value as shown: shortest form, "." as decimal separator.
std::string GradeNumberText(double value);
// The archive's text of a descriptive grade; empty outside 1 <= v < 5.
std::string DescriptiveGradeText(double value);
// The archive's title of one grade: the descriptive text for a primary class,
// else the number; "%" unless the type is out of twenty.
std::string GradeTitleText(const std::string& value, int classLevel, const std::string& type);

// One student's grade of the whole-list entry.
struct TGradeItem {
  std::string studentId;
  std::string grade;
};
// The page's list, a JSON array of {"id": ..., "grade": ...} with both as
// text: each grade stays what was typed into its own field, whatever it
// holds. Entries that are not such an object, or with nothing typed, are
// skipped; nullopt when the list is no JSON array at all.
std::optional<std::vector<TGradeItem>> ReadGradeItems(const std::string& list);

// The first and last day of a Shamsi month as eight digits; the last is
// always day 31, the range the server expects whatever the month's length.
std::pair<std::string, std::string> ArchiveMonthRange(const std::string& todayShamsi);
// The Persian name of the month of a Shamsi date string; empty when none.
std::string ShamsiMonthName(const std::string& shamsi);

// A grade type of the entry screen, with the range the school allows.
struct TGradeType {
  std::string id;
  std::string name;
  double min = 0;
  double max = 0;
};
// A student row of the entry screen and the staff list.
struct TGradeStudent {
  std::string id;
  std::string name;
  std::string pic;
};
// A row of a student's month of grades.
struct TGradeRow {
  std::string id;
  std::string value;
  std::string type;
  std::string typeName;
  std::string date;
  std::string course;
  // The class's average of the same course, type and day, where the server
  // gives it (GrdClassAvg); empty where it does not.
  std::string classAverage;
};

// The school year holding a Shamsi date "yyyy/mm/dd": from مهر 1 to the last
// day of شهریور of the next year, as eight digits (day 31, as the month
// ranges); empty strings for no date.
std::pair<std::string, std::string> SchoolYearRange(const std::string& todayShamsi);

// The year chart of a student's grades: each course's marks as a line, out of
// twenty (percentages scaled), or a primary class's descriptive levels 1-4;
// with the class's average for the course where the rows carry one. Marks
// that are no number, or outside the scale, are left out.
nlohmann::json GradeYearChartData(const std::vector<TGradeRow>& rows, int classLevel);
// The spread of the marks of one grade entry: how many fell into each of ten
// bands of the type's range (or each descriptive level), and their average.
nlohmann::json GradeSpreadChartData(const std::vector<double>& marks, const TGradeType* type,
                                    int classLevel);

std::vector<TGradeType> ReadGradeTypes(TMemTable& table);
std::vector<TGradeStudent> ReadGradeStudents(TMemTable& table);
std::vector<TGradeRow> ReadGradeRows(TMemTable& table);

// ---- builders (pure) ----
// The id of a student's entry field, and of a grade's archive item; kept apart
// so that a student id and a grade id of the same number never meet.
std::string GradeInputId(const std::string& studentId);
std::string GradeItemId(const std::string& gradeId);
// The entry row of a student, which is marked while its value is refused.
std::string GradeRowId(const std::string& studentId);
// The button that sends every typed grade of the list.
std::string SaveAllGradesButton(const std::vector<TGradeStudent>& students);

std::string CreateRecordGrade1(TMemTable& courses, const std::vector<TGradeType>& types);
// picture: the picture source for a student's picture id.
std::string CreateRecordGrade2(
    const std::vector<TGradeStudent>& students, bool teacher, int classLevel,
    const std::function<std::string(const std::string& pic, const std::string& id)>& picture);
std::string CreateArchiveGrade(const std::vector<TGradeRow>& rows, bool AllFlag, int classLevel,
                               bool teacher);
std::string CreateArchiveGradePicker();

// Splits the grade archive picker's text: "mm course name".
struct TArchivePick {
  std::string from;        // yyyymm01
  std::string to;          // yyyymm31, whatever the month's length
  std::string courseName;  // the rest of the text after the month
};
// today: the Shamsi date string "yyyy/mm/dd"; the month is the one of today's
// school year (مهر to اسفند of its first year, فروردین to شهریور of the next).
// nullopt for a text that does not start with a month of two digits
// followed by a course.
std::optional<TArchivePick> ReadArchivePick(std::string_view text, std::string_view today);

class TGrades : public TFeature {
 public:
  explicit TGrades(const TFeatureShell& shell);

  // The courses the grade archive offered last, for its picker.
  TMemTable FDMemTableTmp;

  // Page handlers.
  void SabteNomre(const std::string& StudentId, const std::string& CrsId, const std::string& Kind,
                  const std::string& Date, const std::string& Grade);
  void GradeInsertList(const std::string& StdAndGradeList, const std::string& CrsId,
                       const std::string& Kind, const std::string& Date);
  // The student's name is the one of the list shown, found by the id.
  void TeacherArchivGrade(const std::string& UserIdStudent);
  void GradeUpdate(int GradeId, const std::string& GradeValue, const std::string& GradeKind);
  void GradeDelete(const std::string& GradeId);

  // Sections.
  void DrowRecordGrade1(int AIndex, const std::string& UserId, const std::string& ClassId);
  void DrowArchiveGrade(const std::string& d1, const std::string& d2, const std::string& CrsId,
                        const std::string& UserId, const std::string& CurentUser);
  void GraidDrowForStd();

  // The archive picker's choice: "mm course name".
  void PickerValue(const std::string& iStr);

  void SignOut() override;

  const std::vector<TGradeType>& Types() const { return types_; }

 private:
  struct TEntry {
    TGradeItem item;
    std::string course, kind, date;
  };
  void RegisterCommands();
  void RegisterSections();
  void LoadTeacherEntry(const std::string& UserId, const std::string& ClassId);
  void ShowEntryScreen(TMemTable& students, bool teacher);
  // The archive's picker for the courses now in FDMemTableTmp, then the month.
  void ShowArchive(const std::string& place, const std::string& userId, const std::string& role);
  // Why a grade may not be sent; empty when it may.
  std::string RefusalOf(const std::string& grade, const std::string& kind) const;
  void MarkRefused(const std::string& studentId, bool refused);
  // The dialog's text after a list: why each refused value was, and who was
  // not saved.
  std::string NotSavedText() const;
  const TGradeType* TypeOf(const std::string& kind) const;
  std::string StudentName(const std::string& id) const;
  bool IsListedStudent(const std::string& id) const;
  // done: nullptr for a single grade, which toasts its own outcome.
  void SendGrade(const TEntry& entry, std::function<void(bool saved)> done);
  // Sends the queued list entries one after the other, in list order, then
  // says which students were not saved.
  void SendNextEntry();
  // The year chart above an archive, of the same user and role.
  void DrawYearChart(const std::string& userId, const std::string& role);
  // The spread of the marks the list just saved, above the entry list.
  void DrawSpreadChart();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  std::vector<TGradeType> types_;
  std::vector<TGradeStudent> students_;
  std::vector<TEntry> queue_;
  struct TNotSaved {
    std::string id;
    std::string why;  // the refusal; empty when the server did not take it
  };
  std::vector<TNotSaved> notSaved_;
  bool listRunning_ = false;
  // What the running list saved, for its spread; all of one grade type.
  std::vector<double> savedMarks_;
  std::string listKind_;
};

}  // namespace kelvo
