#include "screens/ScreenText.h"

#include "app/MainForm.h"

namespace kelvo {

std::string CommandText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                            c == '~' || c == '*';
    if (unreserved || c == ' ') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id) {
  return form.PicIsExist ? form.PicIsExist(pic, id) : "../img/Avatar.png";
}

}  // namespace kelvo
