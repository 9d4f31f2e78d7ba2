/*
 * Maps section names to their entry calls. Set refuses a second call for the same name, Replace
 * overwrites after checking the name at run time, and Run logs and returns false for a name with
 * no call or an empty one.
 */
#include "app/Sections.h"

#include <stdexcept>

#include "util/Log.h"

namespace kelvo {

void TSectionCalls::Set(TSectionName name, Call call) {
  const auto [it, added] = calls_.try_emplace(std::string(name.View()), std::move(call));
  if (!added) throw std::logic_error("section set twice: " + it->first);
}

void TSectionCalls::Replace(std::string_view name, Call call) {
  calls_[std::string(TSectionName::FromText(name).View())] = std::move(call);
}

void TSectionCalls::NotRun(const std::string& name, const std::string& why) {
  LogError("TSectionCalls", name + " not run: " + why);
}

bool TSectionCalls::Has(std::string_view name) const {
  return calls_.find(name) != calls_.end();
}

bool TSectionCalls::Run(TSectionName name, const TSectionArgs& args) const {
  // Finding by string_view without building a string works because the map compares with
  // std::less<>.
  const auto it = calls_.find(name.View());
  if (it == calls_.end() || !it->second) {
    LogError("TSectionCalls", "section not available: " + std::string(name.View()));
    return false;
  }
  it->second(args);
  return true;
}

}  // namespace kelvo
