#include "screens/ScreenText.h"

#include <charconv>

#include "app/MainForm.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

Action KeyPadTap(std::string_view id) {
  return Action::Page("KeyPad", {"#" + std::string(id)});
}

}  // namespace kelvo
