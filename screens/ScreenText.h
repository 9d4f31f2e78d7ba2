#pragma once
// Small pieces the home screens share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "web/Markup.h"

namespace kelvo {

class TMainForm;

// A field's tap: the desktop keypad only focuses the input, but the page
// still expects the call.
Action KeyPadTap(std::string_view id);

}  // namespace kelvo
