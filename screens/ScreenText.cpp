#include "screens/ScreenText.h"

#include <charconv>

#include "app/MainForm.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id) {
  return form.PicIsExist ? form.PicIsExist(pic, id) : "../img/Avatar.png";
}

Action KeyPadTap(std::string_view id) {
  return Action::Page("KeyPad", {"#" + std::string(id)});
}

}  // namespace kelvo
