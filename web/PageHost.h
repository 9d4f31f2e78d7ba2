#pragma once
// The core's view of the web page. The WebKit adapter implements it; unit
// tests record what the page would receive.

#include <functional>
#include <string>
#include <vector>

namespace kelvo {

// The page's answer as text (empty when the page returned nothing or failed).
using PageResult = std::function<void(const std::string&)>;

class IPageHost {
 public:
  virtual ~IPageHost() = default;
  // Calls the page's global function `name` with every argument as a string,
  // in order. The adapter JSON-escapes the arguments (BuildPageCallScript), so
  // no argument can run as script. onResult may be empty.
  virtual void CallFunction(const std::string& name, const std::vector<std::string>& args,
                            PageResult onResult) = 0;
  // Runs a script text the client itself wrote (never one carrying data).
  virtual void RunScript(const std::string& script, PageResult onResult) = 0;
  // Loads a page file (absolute path) into the web view.
  virtual void LoadPage(const std::string& path) = 0;
};

}  // namespace kelvo
