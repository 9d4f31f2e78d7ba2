#include "app/DarkStyle.h"

#include "app/MainForm.h"
#include "util/Log.h"

namespace kelvo {

StyleChoice ReadStyleChoice(const std::string& text) {
  if (text == "dark") return StyleChoice::Dark;
  if (text == "light") return StyleChoice::Light;
  if (text != "auto" && !text.empty())
    LogError("config", "style \"" + text + "\" is none of auto, dark, light; following the desktop");
  return StyleChoice::Auto;
}

// Once the first page is on its way: a style told before it would find no
// page to take it, one told while it loads waits for it.
TDarkStyle::TDarkStyle(TMainForm& form) : form_(form) {
  form_.AddStartupStep(StartupPhase::PageStyle, [this] { Start(); });
}

void TDarkStyle::Start() {
  switch (ReadStyleChoice(form_.Config().Style)) {
    case StyleChoice::Dark:
      Follow(true);
      break;
    case StyleChoice::Light:
      break;
    case StyleChoice::Auto:
      form_.Services().Shell.WatchDarkStyle([this](bool dark) { Follow(dark); });
      break;
  }
}

void TDarkStyle::Follow(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  LogInfo("style", dark ? "dark" : "light");
  form_.Functions.DarkStyle(dark);
}

}  // namespace kelvo
