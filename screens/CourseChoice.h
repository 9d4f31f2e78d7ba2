#pragma once
// The course select the homework screens open with, which the video courses
// of the service-wide classes share: one card holding a select of the
// courses of a table, valued "<id>/<name>".

#include <string>

#include "web/Markup.h"

namespace kelvo {

class TMemTable;

std::string CreateHomeworkCourse(TMemTable& courses);
// "همه دروس" first; onChange runs on a choice (the video courses name their own).
std::string CreateParentHomeworkCourse(TMemTable& courses,
                                       const Action& onChange = Action::Page("myFunction"));

}  // namespace kelvo
