#pragma once
// The current class (teacher, manager) or current child (parent) that every
// class-bound section works on, and its selector in the side panel.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct TSelectItem {
  std::string id;    // ClassId, or the child's StdUserId
  std::string name;  // as shown: the class name, or the child's full name
};

// The selector accordion: one radio per item, the current one checked.
std::string CreatePanelSelectList(const std::vector<TSelectItem>& items, std::string_view currentId,
                                  std::string_view currentName);

// The selector that stands in when a teacher or manager has no class.
std::string NoClassSelectList(int role, std::string_view className);

}  // namespace kelvo
