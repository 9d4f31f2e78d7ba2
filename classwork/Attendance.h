#pragma once
// Attendance per class period: teachers and staff mark a class's students
// absent or present for a period of a chosen day; parents see their child's
// gate entry and exit of today and the child's absences, students their own.
// Staff also record students present from the day's entry records.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Features.h"
#include "classwork/AbsenceCalendar.h"
#include "net/MemTable.h"

namespace kelvo {

class TMainForm;
class TMemTable;

// One period column of the class grid and the timetable slot it records into.
struct TPeriod {
  int zang = 0;
  long long crsTchId = 0;
};
// The grid's columns: the timetable rows in order, up to the first that
// repeats the period before it (a slot the server sent twice).
std::vector<TPeriod> ReadPeriods(TMemTable& timetable);

// One student of the day with the periods marked absent (bit p-1 for p).
struct TStudentDay {
  std::string StdId, name, pic;
  std::uint32_t absent = 0;
};
// Consecutive rows of one student make one student; "-1" marks periods 1 to 8.
std::vector<TStudentDay> ReadStudentDays(TMemTable& students);

// The records of the parent's and student's list and calendar.
std::vector<TAbsence> ReadAbsences(TMemTable& table);

// ---- builders (pure) ----
std::string PeriodName(int zang);
std::string CreateHozourGhiyabDateBox(const std::string& date, const std::string& Count);
using TPictureSource = std::function<std::string(const std::string& pic, const std::string& id)>;
std::string CreateAbsents(const std::vector<TPeriod>& periods,
                          const std::vector<TStudentDay>& students, const std::string& selectdate,
                          const TPictureSource& picture);
// Today's gate times of a child; hasTag false when no tag is registered.
struct TGateDay {
  bool hasTag = false;
  std::string entry, exit;  // "hh:mm:ss", or "-- : --"
};
TGateDay ReadGateDay(TMemTable& table);
std::string CreateInterExit(const TGateDay& day);
// studentName: the parent's child, or empty for a student's own grid.
std::string CreatePresentAbsentParent(const std::vector<TAbsence>& absences, bool countflag,
                                      const std::string& studentName);
// Six digits hhmmss as "hh:mm:ss", "-- : --" for no time.
std::string GateTimeText(const std::string& raw);
// The grid's way to the day's entry records.
std::string CreateEntryListButton(const std::string& date);
// The day's entry records of one list: Paflag 1 those not recorded yet,
// with the way to record the whole class, 0 those recorded; "" for none.
std::string CreateEntryList(const TMemTable& records, int Paflag, int classId,
                            const TPictureSource& picture);
// The entry records' screen: the date box, the two lists' tabs with their
// counts (Acount, Pcount) and the list holder stdlist.
std::string CreateEntryListPage(const std::string& date, int recorded, int notRecorded);

class TAttendance : public TFeature {
 public:
  explicit TAttendance(const TFeatureShell& shell);

  // The entries and exits of the date shown.
  TMemTable TmpMemTable;

  // Page handlers.
  void GiveValueDateAbsent(const std::string& date);
  void UpdateHozourGhiyabStatus(int StdId, int index, const std::string& date, int CrsTchId,
                                int Zang);
  void PresentAbsentList(int Paflag);
  void EntExitUpdate(int StdId, int Paflag, int AllFlag, const std::string& date);
  // Opens the class's entry records of a day, with what the gate read.
  void EntExitListDrow(const std::string& date);
  // The calendar of the absences on screen, `by` months on.
  void AbsenceCalendarStep(int by);

  // Sections.
  void DrowAbsents(const std::string& UserId, const std::string& ClassId, const std::string& date);
  void DrowPresentAbsentParent(const std::string& UserId);
  void DrowPresentAbsentStd();

  void SignOut() override;
  void ClassOrChildChanged() override;

 private:
  void RegisterCommands();
  void RegisterSections();
  void RegisterPlaces();
  void ShowEntryCounts();
  std::string SchoolId() const;
  // The absences' calendar and list under what is drawn before them.
  std::string AbsencesPage(std::vector<TAbsence> absences, const std::string& studentName);

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // The day of the entry records on screen; the grid comes back on it.
  std::string entryDate_;
  // The absences a parent or student has on screen, by month.
  TAbsenceCalendar calendar_;
};

}  // namespace kelvo
