#pragma once
// Checks that markup a screen builder wrote is safe whatever values it was
// given: parsed by a real HTML5 parser (gumbo), as the page would parse it.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::test {

// Values that would break out of text, an attribute or a script string if a
// builder let them: every text and id field of a builder is tried with each.
const std::vector<std::string>& HostileValues();

// The element tree's shape: each element's tag and its attribute names, in
// document order. A builder given a hostile value in place of a plain one
// must write the same shape: no element or attribute came from the value.
std::vector<std::string> MarkupShape(std::string_view markup);

// What is wrong with the markup, one line each: a script element, an event
// attribute whose script is not exactly a command or page function call with
// literal arguments (KelvoCommand("Name",[1,"text"]), Name(1,"text")), a
// style that is more than sizes. Empty when safe.
std::vector<std::string> UnsafeMarkup(std::string_view markup);

// The commands and page calls the markup's event attributes run, each as
// "Name(args)" with the arguments as written (3, "a b"), in document order:
// KelvoCommand("Open",[3,"a"]) reads Open(3,"a").
std::vector<std::string> CommandsIn(std::string_view markup);

// Both checks for one builder: `build` is called with a plain value and
// with every hostile value; returns the faults found, with the value.
template <typename Build>
std::vector<std::string> HostileFaults(Build&& build) {
  std::vector<std::string> faults;
  const std::vector<std::string> plain = MarkupShape(build(std::string("plain")));
  for (const std::string& v : HostileValues()) {
    const std::string markup = build(v);
    if (MarkupShape(markup) != plain) faults.push_back("shape changed by " + v.substr(0, 40));
    for (const std::string& f : UnsafeMarkup(markup)) faults.push_back(f + " (" + v.substr(0, 40) + ")");
  }
  return faults;
}

}  // namespace kelvo::test
