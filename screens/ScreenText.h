#pragma once
// Small pieces the home screens share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "web/Markup.h"

namespace kelvo {

class TMainForm;
// The picture to show for a server picture name in the element id (the file
// transfer feature may fetch it into that element meanwhile).
std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id);

// A field's tap: the desktop keypad only focuses the input, but the page
// still expects the call.
Action KeyPadTap(std::string_view id);

}  // namespace kelvo
