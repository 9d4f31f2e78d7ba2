/*
 * Reads the desktop's installed browsers into a list, picks from them the one an online class
 * opens in by matching display names against a fixed set, and builds the argument vector that
 * starts it with an address. ReadFromSystem fills the list that ChooseClassBrowser searches.
 */
#include "classes/OnlineBrowsers.h"

#include <array>
#include <string_view>

namespace kelvo {
namespace {

constexpr std::array<std::string_view, 4> kClassBrowserNames = {
    "Google Chrome", "Mozilla Firefox", "Firefox", "Firefox ESR"};

bool IsClassBrowser(const std::string& name) {
  for (std::string_view known : kClassBrowserNames)
    if (name == known) return true;
  return false;
}

}  // namespace

void TWebBrowsers::ReadFromSystem(IShellServices& shell) {
  Clear();
  for (auto& b : shell.InstalledBrowsers())
    if (!b.Name.empty() && !b.Program.empty()) items_.emplace_back(b.Name, b.Program);
}

std::optional<TWebBrowser> ChooseClassBrowser(const TWebBrowsers& browsers) {
  std::optional<TWebBrowser> chosen;
  for (std::size_t i = 0; i < browsers.GetCount(); ++i)
    if (IsClassBrowser(browsers.GetItem(i).FName)) chosen = browsers.GetItem(i);
  return chosen;
}

std::vector<std::string> BrowserArguments(const TWebBrowser& browser, const std::string& url) {
  return {browser.FProgram, url};
}

}  // namespace kelvo
