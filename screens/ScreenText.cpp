#include "screens/ScreenText.h"

#include <charconv>

#include "app/MainForm.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id) {
  return form.PicIsExist ? form.PicIsExist(pic, id) : "../img/Avatar.png";
}

std::optional<std::int64_t> ServerId(std::string_view text, std::string_view where) {
  const std::string digits = NumberToAscii(text);
  std::int64_t id = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, id);
  if (!digits.empty() && error == std::errc() && at == end) return id;
  LogError(std::string(where), "a row whose id is not a number was left out");
  return std::nullopt;
}

Action KeyPadTap(std::string_view id) {
  return Action::Page("KeyPad", {"#" + std::string(id)});
}

}  // namespace kelvo
