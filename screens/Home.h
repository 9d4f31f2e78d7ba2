#pragma once
// The home dashboard: the profile card, the grid of section tiles with their
// badge anchors, and the school's permission bits for each section.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "app/Places.h"
#include "app/SectionNames.h"

namespace kelvo {

struct THomeTile {
  std::string_view Caption;
  std::string_view src;
  int BgIndex;  // badge number, 0 for none
};

// The tiles in grid order; a tile's index is its position.
std::span<const THomeTile> HomeTiles();
constexpr int kHomeTileCount = 14;

// What the profile card shows of the signed-in user. Text from the server is
// taken as it came; CreateHome escapes it.
struct THomeProfile {
  std::string picture;  // local copy of the user's picture
  std::string UserID;
  std::string UserSname;
  std::string UserLname;
  std::string roleName;
  int role = 0;  // CurentUser
  std::string ClassName;
  std::string StudentName;
  std::string schlName;
  std::string UserLoginCount;
};

// usable: per tile, whether the signed-in role can open it (all when empty).
std::string CreateHome(const THomeProfile& profile, std::span<const THomeTile> tiles,
                       const std::vector<bool>& usable = {});

// Whether the school has the section of that tile enabled.
bool HomeListPermision(std::int64_t schlPermision, int tile);
// The chat tab needs every bit of 0xfe0000.
bool ChatPermision(std::int64_t schlPermision);

// The refusal toast for a tile the school has not enabled.
std::string SectionNotEnabledText(int tile);

// The home screen's page handlers: the tiles, the bottom tabs.

class TMainForm;
class TNavigation;
class TSelection;
class TBadges;

class THome : public TFeature {
 public:
  THome(const TFeatureShell& shell, TSelection& selection, TBadges& badges);

  // Draws the profile card and the tiles into the first tab; after sign-in
  // (LoginFlag) it also loads the class list, the children or the student id.
  void DrowHome(bool LoginFlag);
  void HomeListClick(int BgIndex, int iStr);
  void TabPageClick(int iStr);

  // The place codes of a tile's section, for the tests and the back step.
  static constexpr int kExamPlace = kPlaceExams;

 private:
  using Action = void (THome::*)();
  struct Route {
    int tile;
    unsigned roles;  // bit per role code
    Action action;
  };
  static const std::vector<Route>& Routes();
  // Whether a route's action only refuses (a toast, or hiding the tile).
  static bool Refuses(Action action);
  // Per tile: the school has its section and the role's route opens it.
  std::vector<bool> UsableTiles() const;
  // The back steps and the dialog answer of the places the tiles open.
  void AddBackActions();

  bool Prerequisites();
  bool HasClass() const;
  // The M rule: a teacher or manager without a current class is told to pick one.
  bool RequireClass();
  int Role() const;
  void Push(int code);
  void OpenSection(int code, const char* popup);
  void Toast(const std::string& text);
  void Run(TSectionName section);
  int CurrentClassLevel() const;
  THomeProfile Profile() const;

  // Tile actions, named after the section they open.
  void HidePreRegistration();
  void PreRegistration();
  void NoTimetable();
  void NoOnlineClasses();
  void OnlineClasses();
  void TimetableWithClass();
  void Timetable();
  void NoAttendance();
  void AttendanceForChild();
  void AttendanceForClass();
  void NoBus();
  void Bus();
  void NoGrades();
  void GradesForClass();
  void GradesForChild();
  void NoHomework();
  void HomeworkForClass();
  void HomeworkForChild();
  void NoExams();
  void Exams();
  void WorkbookForTeacher();
  void WorkbookForChild();
  void WorkbookForManager();
  void NoWorkbook();
  void ConsentLetters();
  void NoConsentLetters();
  void DisciplineForClass();
  void DisciplineForChild();
  void NoDiscipline();
  void Finance();
  void NoFinance();
  void Announcements();
  void NoSurveys();
  void Surveys();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TSelection& selection_;
  TBadges& badges_;
  int tile_ = 0;  // the tile being dispatched
};

}  // namespace kelvo
