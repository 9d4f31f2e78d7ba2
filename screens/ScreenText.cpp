#include "screens/ScreenText.h"

#include "app/MainForm.h"

namespace kelvo {

namespace {
constexpr const char* kLoadAgain = "تلاش مجدد";
}  // namespace

std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id) {
  return form.PicIsExist ? form.PicIsExist(pic, id) : "../img/Avatar.png";
}

void ShowLoadFailed(TFunctions& functions, const std::string& text, const std::string& place,
                    const std::string& retryAttribute) {
  functions.CardConnectproblemCreate(
      text + "<br><a class='link text-color-red' " + retryAttribute + ">" + kLoadAgain + "</a>",
      place);
}

}  // namespace kelvo
