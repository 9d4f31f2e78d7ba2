#pragma once
// The entry calls of sections that other features draw (timetable, grades,
// exams, chat, ...), by the name of the call. The home tiles, the floating
// buttons and the side panel reach them only through here, so each feature
// plugs its section in with one Set when it is built. A section that no
// feature provides yet is logged, never pretended. Arguments travel as text,
// in the order of the section's entry call, as the page's commands do.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/SectionNames.h"
#include "web/CommandTable.h"

namespace kelvo {

using TSectionArgs = std::vector<std::string>;

class TSectionCalls {
 public:
  using Call = std::function<void(const TSectionArgs& args)>;
  // Throws std::logic_error when the name is set already: two features that
  // draw one section are a wiring fault, and the later one would win silently.
  void Set(TSectionName name, Call call);
  // A section whose entry call is the member function itself: its arguments
  // are read as a page command's are (web/CommandTable.h). Fewer arguments
  // than it takes, or one that does not read, is logged and runs nothing.
  template <class C, class R, class... P>
  void Set(TSectionName name, C* object, R (C::*method)(P...)) {
    Set(name, [object, method, label = std::string(name.View())](const TSectionArgs& args) {
      if (args.size() < sizeof...(P)) return NotRun(label, "too few arguments");
      auto call = [object, method](P... values) { (object->*method)(std::forward<P>(values)...); };
      try {
        command_detail::Params<P...>::Call(call, args);
      } catch (const std::invalid_argument& e) {
        NotRun(label, e.what());
      }
    });
  }
  // Puts call in place of whatever is set, for test fixtures that record the
  // sections reached; throws std::invalid_argument for an unknown name.
  void Replace(std::string_view name, Call call);
  bool Has(std::string_view name) const;
  // Returns whether a section ran.
  bool Run(TSectionName name, const TSectionArgs& args = {}) const;

 private:
  static void NotRun(const std::string& name, const std::string& why);

  std::map<std::string, Call, std::less<>> calls_;
};

}  // namespace kelvo
