#pragma once
// The entry calls of sections that other features draw (timetable, grades,
// exams, chat, ...), by the name of the call. The home tiles, the floating
// buttons and the side panel reach them only through here, so each feature
// plugs its section in with one Set when it is built. A section that no
// feature provides yet is logged, never pretended.

#include <functional>
#include <map>
#include <string>

namespace kelvo {

class TSectionCalls {
 public:
  using Call = std::function<void()>;
  // A later Set for a name replaces the earlier one.
  void Set(const std::string& name, Call call);
  bool Has(const std::string& name) const;
  // Returns whether a section ran.
  bool Run(const std::string& name) const;

 private:
  std::map<std::string, Call> calls_;
};

}  // namespace kelvo
