#pragma once
// The browsers an online class may open in: the ones the desktop lists, and
// which of them the class is handed to.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "util/ShellServices.h"

namespace kelvo {

class TWebBrowser {
 public:
  TWebBrowser(std::string name, std::string program)
      : FName(std::move(name)), FProgram(std::move(program)) {}
  std::string FName;
  // What starts it on this desktop.
  std::string FProgram;
};

class TWebBrowsers {
 public:
  explicit TWebBrowsers(bool AOwnItems = true) : ownItems_(AOwnItems) {}
  void Clear() { items_.clear(); }
  // The desktop's browsers, in its order; nameless entries are left out.
  void ReadFromSystem(IShellServices& shell);
  std::size_t GetCount() const { return items_.size(); }
  const TWebBrowser& GetItem(std::size_t Index) const { return items_.at(Index); }
  bool GetIsOwnItems() const { return ownItems_; }

 private:
  bool ownItems_;
  std::vector<TWebBrowser> items_;
};

// The browser the class opens in: Google Chrome or Mozilla Firefox by their
// display names (a desktop may call Firefox "Firefox" or "Firefox ESR"), a
// later one in the list replacing an earlier one; none of them: nothing.
std::optional<TWebBrowser> ChooseClassBrowser(const TWebBrowsers& browsers);

// The argument vector that opens url in browser: the program and the
// address as one argument, never a command line for a shell.
std::vector<std::string> BrowserArguments(const TWebBrowser& browser, const std::string& url);

}  // namespace kelvo
