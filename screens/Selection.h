#pragma once
// The current class (teacher, manager) or current child (parent) that every
// class-bound section works on, and its selector in the side panel.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "web/Markup.h"

namespace kelvo {

struct TSelectItem {
  std::string id;    // ClassId, or the child's StdUserId
  std::string name;  // as shown: the class name, or the child's full name
};

// The selector accordion: one radio per item, the current one checked.
Html CreatePanelSelectList(const std::vector<TSelectItem>& items, std::string_view currentId,
                           std::string_view currentName);

// The selector that stands in when a teacher or manager has no class.
Html NoClassSelectList(int role, std::string_view className);
// The selector that stands in when a parent has no child on record.
Html NoChildSelectList();

class TMainForm;
class TMemTable;

// Loading the classes, the children and the student's id; choosing the
// current class or child; opening a class-bound section.
class TSelection : public TFeature {
 public:
  explicit TSelection(TMainForm& form);

  void GetClasses(bool DisplayError);
  void GetStdId(bool DisplayError);
  void GetParentStudents(bool DisplayError);
  void StudentOrClassSelect(const std::string& Id);
  void ClassButtonClick(int AIndex);
  void ChangeCourseValue(const std::string& iStr, const std::string& crsname);
  // Forgets the current class or child, its selector and the current course.
  void SignOut() override;

 private:
  void ShowSelectedName(const std::string& name, const std::string& element);
  void TryAgainToast(bool DisplayError);
  void ClassesLoaded(TMemTable& classes);
  void ChildrenLoaded(TMemTable& children);
  void ForgetSelectedChild();

  TMainForm& form_;
};

}  // namespace kelvo
