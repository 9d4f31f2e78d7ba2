#pragma once
// The names of the sections that features draw for each other, in two lists:
// those a built feature sets, and those still waiting for their feature. A
// section call names its section as a literal that must be on one of the
// lists, or it does not compile, so a call can never go to a misspelt name.
// The section check (tests/unit/app/SectionNamesTest.cpp) holds every name of
// kSectionsBuilt to be set once the features are built, and none of
// kSectionsNotYetBuilt: a feature that lands moves its names across.

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr auto kSectionsBuilt = std::to_array<std::string_view>({
    "AdvieTicketsDrow",
    "CheckDeadline",
    "ConsentLetterDrow",
    "ConsentLetterNewOrEdite",
    "CreateNewEvent",
    "CreatePanelChangePassword",
    "CreatePanelLoginDetails",
    "CreatePanelPoshtibani",
    "CreatePanelProfile",
    "DisciplineCasesDrow",
    "DrowAbsents",
    "DrowArchiveGrade",
    "DrowChat",
    "DrowClassProgram",
    "DrowEvent",
    "DrowHome",
    "DrowHomework",
    "DrowHomeworkCourse",
    "DrowNewHomework",
    "DrowPresentAbsentParent",
    "DrowPresentAbsentStd",
    "DrowRecordGrade1",
    "DrowSalStdTList",
    "DrowSalTList",
    "Drowparenthomework",
    "DrowparenthomeworkCourse",
    "ExamCourseListDrow",
    "ExamFirstPageDrow",
    "ExamListForStdDrow",
    "FinancePaymentForStudentDrow",
    "FinancePaymentStdHistoryDrow",
    "GraidDrowForStd",
    "KelvoRegisterSchoolCode",
    "MapStartStop",
    "OnlineClassListDrow",
    "OnlineClassTeacherslist",
    "OnlineClassesStatusUrlGet",
    "PassPagePanelOpen",
    "ProfileValue",
    "SelectNotRgstedUser",
    "SetMapFab",
    "SetParenImage",
    "StudentDisciplineDrow",
    "SurveyCheckOptional",
    "SurveyDrowForManager",
    "SurveyDrowForOther",
    "TabPageClick",
    "WTypeDrowForManager",
    "WorkbookDrowTeacher",
    "WorkbookListDrow",
    "getTag",
});

// Every feature that draws a section for another has landed; a new one
// puts its names here until it does.
inline constexpr std::array<std::string_view, 0> kSectionsNotYetBuilt{};

constexpr bool IsSectionName(std::string_view name) {
  return std::find(kSectionsBuilt.begin(), kSectionsBuilt.end(), name) != kSectionsBuilt.end() ||
         std::find(kSectionsNotYetBuilt.begin(), kSectionsNotYetBuilt.end(), name) !=
             kSectionsNotYetBuilt.end();
}

// A section's name, checked against the lists while compiling.
class TSectionName {
 public:
  // Not a constant expression, so not compilable, for a name on neither list.
  consteval TSectionName(const char* name) : name_(name) {
    if (!IsSectionName(name_)) throw "not a section name: add it to kSectionsNotYetBuilt";
  }
  // A name known only at run time (test fixtures); throws std::invalid_argument
  // for a name on neither list.
  static TSectionName FromText(std::string_view name) {
    if (!IsSectionName(name))
      throw std::invalid_argument("not a section name: " + std::string(name));
    return TSectionName(name, Checked{});
  }
  constexpr std::string_view View() const { return name_; }

 private:
  struct Checked {};
  constexpr TSectionName(std::string_view name, Checked) : name_(name) {}
  std::string_view name_;
};

}  // namespace kelvo
