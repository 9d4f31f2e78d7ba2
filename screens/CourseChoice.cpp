#include "screens/CourseChoice.h"

#include <utility>
#include <vector>

#include "net/MemTable.h"
#include "net/RowId.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// One option per course, valued "<id>/<name>" as myFunction reads it; a
// course whose id is no number is left out. The table is left at its first
// row.
std::vector<Option> CourseOptions(TMemTable& courses) {
  std::vector<Option> options;
  for (courses.First(); !courses.Eof(); courses.Next()) {
    const auto id = RowIdIn(courses, "CrsId", "homework");
    if (!id) continue;
    const std::string name = courses.AsString("CrsName");
    options.push_back({std::to_string(*id) + "/" + name, name});
  }
  courses.First();
  return options;
}

Html CourseChoice(std::vector<Option> options, const Action& onChange = Action::Page("myFunction")) {
  return Element("div")
      .Class("searchbar-hide-on-search")
      .Child(CardHtml({.body = FormList({Select({.id = "mySelect", .label = "انتخاب درس :"},
                                                options, onChange)})}));
}

}  // namespace

std::string CreateHomeworkCourse(TMemTable& courses) {
  return CourseChoice(CourseOptions(courses)).Str();
}

std::string CreateParentHomeworkCourse(TMemTable& courses, const Action& onChange) {
  std::vector<Option> options{{"-1/همه دروس", "همه دروس"}};
  for (auto& o : CourseOptions(courses)) options.push_back(std::move(o));
  return CourseChoice(std::move(options), onChange).Str();
}

}  // namespace kelvo
