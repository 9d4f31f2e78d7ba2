#pragma once
// The entry calls of sections that other features draw (timetable, grades,
// exams, chat, ...), by the name of the call. The home tiles, the floating
// buttons and the side panel reach them only through here, so each feature
// plugs its section in with one Set when it is built. A section that no
// feature provides yet is logged, never pretended. Arguments travel as text,
// in the order of the section's entry call, as the page's commands do.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelvo {

using TSectionArgs = std::vector<std::string>;

class TSectionCalls {
 public:
  using Call = std::function<void(const TSectionArgs& args)>;
  // A later Set for a name replaces the earlier one.
  void Set(const std::string& name, Call call);
  bool Has(const std::string& name) const;
  // Returns whether a section ran.
  bool Run(const std::string& name, const TSectionArgs& args = {}) const;

 private:
  std::map<std::string, Call> calls_;
};

}  // namespace kelvo
