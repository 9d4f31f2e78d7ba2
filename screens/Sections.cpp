/*
 * Keeps each section's entry call in a map by name and runs the named call on request.
 */
#include "screens/Sections.h"

#include "util/Log.h"

namespace kelvo {

void TSectionCalls::Set(const std::string& name, Call call) {
  calls_[name] = std::move(call);
}

bool TSectionCalls::Has(const std::string& name) const {
  return calls_.count(name) != 0;
}

bool TSectionCalls::Run(const std::string& name, const TSectionArgs& args) const {
  const auto it = calls_.find(name);
  // A name set with an empty function counts as missing for Run even though Has reports it; both
  // cases are logged and return false.
  if (it == calls_.end() || !it->second) {
    LogError("TSectionCalls", "section not available: " + name);
    return false;
  }
  it->second(args);
  return true;
}

}  // namespace kelvo
