#pragma once
// Small pieces the screens share.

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

// A question kept to be sent once the server answers again.
inline constexpr const char* kQuestionWaitsToast =
    "اتصال برقرار نیست؛ پرسش شما پس از اتصال ارسال "
    "می‌شود.";
// A send kept on this computer says so in words: waiting, or refused by the
// server, when the user may give it up (forget).
Html UnsentState(bool held, const Action& forget);

}  // namespace kelvo
