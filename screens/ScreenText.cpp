/*
 * Builds two shared pieces: a field's tap, which calls the page's KeyPad with "#" plus the id, and
 * the state chip of an unsent item.
 */
#include "screens/ScreenText.h"

#include <charconv>

#include "app/MainForm.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Pieces.h"

namespace kelvo {

Action KeyPadTap(std::string_view id) {
  return Action::Page("KeyPad", {"#" + std::string(id)});
}

Html UnsentState(bool held, const Action& forget) {
  if (!held) return Chip("در انتظار ارسال", Tone::Neutral);
  // Only a held, refused send gets the delete button that runs forget.
  return Chip("ارسال نشد", Tone::Bad) + IconButton("delete", "حذف", forget);
}

}  // namespace kelvo
