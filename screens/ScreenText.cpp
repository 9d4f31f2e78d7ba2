#include "screens/ScreenText.h"

#include "app/MainForm.h"

namespace kelvo {

std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id) {
  return form.PicIsExist ? form.PicIsExist(pic, id) : "../img/Avatar.png";
}

}  // namespace kelvo
