#pragma once
// The class timetable: which course is taught in which period of each day of
// the week, by whom and where. Slots that alternate between odd and even
// weeks show both entries, the current week's marked; today's card is marked
// too. The rows are kept in the form's table until the class or child
// changes, so opening the section again needs no request.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TMemTable;

struct TTimetableRow {
  int day = 0;               // 1 Saturday .. 7 Friday
  int zang = 0;              // period, from 1
  std::int64_t oddEven = 0;  // 0 every week, else alternating
  std::string start, end;    // hhmm as the server sent them
  std::string course, teacher, room;
};
// The grid's bounds: the server's numbers size its columns, so a period or a
// row count past these is a broken answer, never a week to draw.
inline constexpr int kTimetableDays = 7;
inline constexpr int kMaxTimetablePeriods = 20;
// Every slot of the week, each with its two alternating entries repeated a
// few times over.
inline constexpr std::size_t kMaxTimetableRows = kTimetableDays * kMaxTimetablePeriods * 8;
// nullopt when a row's day or period lies outside the grid or the answer
// holds more rows than a week can.
std::optional<std::vector<TTimetableRow>> ReadTimetable(TMemTable& table);

// The week of the Shamsi year a date falls in, weeks running Saturday to
// Friday and week 1 the one holding 1 Farvardin; 0 for no date.
int ShamsiWeekOfYear(const std::string& shamsi);
// "(هفته فرد)" or "(هفته زوج)" for the week of the date.
std::string WeekText(const std::string& shamsi);

// Today as the grid's day (1 Saturday .. 7 Friday), 0 for none; oddWeek picks
// which entry of an alternating slot is this week's (the first row is odd).
struct TTimetableToday {
  int day = 0;
  bool oddWeek = true;
};
// The week, a card a day with its periods in rows; rows outside the grid are
// left out.
Html ClassroomApp(const std::vector<TTimetableRow>& rows, const TTimetableToday& today);

class TTimetable : public TFeature {
 public:
  explicit TTimetable(const TFeatureShell& shell);

  // The class's or child's timetable as last loaded.
  TMemTable BarnameClasiMemTable;

  void DrowClassProgram(const std::string& UserId, int CurentUser);

  // The timetable belongs to the account and to the class or child chosen.
  void SignOut() override;
  void ClassOrChildChanged() override;

 private:
  TTimetableToday Today() const;
  // The grid of the rows in the form's table, or the failure when they cannot
  // be drawn.
  void ShowTimetable();
  // The failure card; the table is emptied, so the next opening asks again.
  void ShowFailure();

  TMainForm& form_;
};

}  // namespace kelvo
