#pragma once
// Exam authoring: a teacher picks a course of the class in hand, sees its
// exams, sets a new one or edits one (kind, title, days, start time,
// answering time, options, marks, an attached file), publishes or withdraws
// it and deletes it. Managers and deputies see every teacher's exams of the
// course. The exams live in the shared ExamMemTable, as the lists load them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"
#include "web/RowPages.h"

namespace kelvo {

class TExamState;
class TMainForm;

// The kinds of exam (ExamType).
inline constexpr int kExamDesigned = 0;   // questions designed in the client
inline constexpr int kExamWritten = 1;    // held on paper; a notice only
inline constexpr int kExamAnswerKey = 2;  // questions in the attached file, rows hold the key

// A mandatory total of 20 means the exam has no optional questions.
inline constexpr const char* kFullMarks = "20";

// The page's date range "yyyy/mm/dd" or "yyyy/mm/dd-yyyy/mm/dd" (Persian
// digits allowed) as the server's two yyyymmdd dates; one day gives the same
// date twice. nullopt for anything that is not one or two eight-digit dates.
struct TExamDays {
  std::string start;
  std::string end;
};
std::optional<TExamDays> ExamDaysForServer(const std::string& ADate);

// "09:30" (Persian digits allowed) as "093000"; nullopt when not a time of day.
std::optional<std::string> ExamStartTimeForServer(const std::string& AStartTime);

// A marks total typed in the form as the server's decimal text: Persian
// digits and "/" or "٫" as the decimal point are read, the fraction is kept
// (2.5 stays 2.5), an empty field is `empty`; nullopt for anything else.
std::optional<std::string> MarksForServer(const std::string& typed, const std::string& empty);
// A total as decimal text: "20", "2.5"; the shortest text that reads back.
std::string MarksText(double value);

// What the form shows of the marks rule for an exam's two totals.
struct TMarksView {
  bool optionalTicked = false;  // the optional-questions box
  bool showForceble = false;    // the mandatory-marks card
  bool showOptional = false;    // the optional-marks card
};
TMarksView MarksRule(const std::string& forceble, const std::string& optional);

// Whether an exam's window holds the server's clock: from its start time on
// its first day to its stop time on its last day.
bool ExamIsRunning(long long TmpDate, long long TmpTime, long long start, long long end,
                   long long startTime, long long stopTime);

// "0830" style display of "083000"; "00:00" for anything not a number.
std::string ExamTimeText(const std::string& HHMMSS);
// "1403/05/12" of 14030512; "0000/00/00" for anything not a number.
std::string ExamDateText(const std::string& yyyymmdd);

// ---- builders (pure) ----

// One exam of a list, read from the current row of the exam table.
struct TExamRow {
  std::string ExmId;
  std::string ExmTitle;
  std::string ExmStartDate;
  std::string ExmEndDate;
  std::string ExmStartTime;
  std::string ExmStopTime;  // the last day's end; empty when the row has none
  std::string ExmTime;
  int ExamType = 0;
  bool ExamNegativeFlag = false;
  bool ExamRandom = false;
  bool ExamTrnsftoGrad = false;
  bool ExamShowResult = true;
  bool ExamShowFlag = false;
  std::string ExamForcebleGrad;
  std::string ExamOptionalGrad;
  std::string ExamPDFfile;
};
TExamRow ReadExamRow(const TMemTable& table);

// An exam's days and times: one day with its start time, or the first day
// with its start and the last day with its stop time.
Html ExamDatesHtml(const std::string& startDate, const std::string& endDate,
                   const std::string& startTime, const std::string& stopTime);

std::string ExampikerCreate4Teacher();
// A card per exam of a teacher (or staff); each opens the page's action
// sheet for the role. An exam without a numeric id is left out (and logged).
// Through pages (when given) a page of cards at a time.
std::string ExamListCreateForTecher(std::vector<TExamRow> rows, int CurentUser,
                                    TRowPages* pages = nullptr);
// The exam form; row is nullptr for a new exam, whose start time is nowHHmm.
std::string ExamCreate(const TExamRow* row, const std::string& nowHHmm);
// The failed state that says the list did not come and tries again with retry.
std::string ExamRetryCard(const Action& retry);

class TExamAuthoring : public TFeature {
 public:
  TExamAuthoring(const TFeatureShell& shell, TExamState& state);

  // Sections.
  void ExamCourseListDrow();
  void ExamFirstPageDrow(int ExamId);

  // Page handlers.
  void ExamPickerValues(int CourseId);
  void ExamListForTeacherDrow();
  void ExamSabteOrEdit(int Eid, const std::string& ATitle, const std::string& ADate,
                       const std::string& AStartTime, const std::string& ATime, int Atype,
                       bool NegativeGrade, bool ExamTrnsftoGrad, bool ExamShowResult,
                       bool ExamRandom, const std::string& ExamForcebleGrad,
                       const std::string& ExamOptionalGrad, const std::string& ExamFile);
  void ExamSabtNahayiBtn(int ExamId);
  void ExamSabtNahayi();
  void ExamDelete(const std::string& ExamId);

  // The course picker's courses belong to the account and the class.
  void SignOut() override;
  void ClassOrChildChanged() override;

  // Moves ExamMemTable to the exam; false when it is not there.
  bool LocateExam(const std::string& ExamId);
  // Exam taking fills this: a published or withdrawn exam's answers kept on
  // this computer no longer count.
  std::function<void(const std::string& examId)> DropBufferedAnswers;

 private:
  void RegisterCommands();
  void AddPlaces();
  void BackFunc();
  // Writes the saved exam into ExamMemTable: the current row (edit) or a new one.
  void ExamMemTableInUp(const std::string& ExamId, const TExamRow& row, bool EditFlag);
  // Ends a save: the chosen file is uploaded (which closes the form), or the form closes.
  void FinishSave(const std::string& storedName);

  TMainForm& form_;
  TExamState& state_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // The class's courses, for the exam form's picker.
  TMemTable CourseListMemTable;
  TRowPages pages_;
};

}  // namespace kelvo
