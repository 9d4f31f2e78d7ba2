#pragma once
// Why a request to the server came to nothing, and what a user reads about
// it. The server being unreachable is the user's line to fix; an error page
// or an unreadable answer is not, and saying "check your internet" then
// sends the user after the wrong fault.

#include <cstdint>
#include <string_view>

namespace kelvo {

enum class FailureKind {
  None,
  NoConnection,  // refused, unreachable, timed out, dropped mid-answer
  ServerError,   // the server was reached and answered with an error
  Unreadable,    // an answer arrived but could not be read
  // The service's own word for a failed request ("Err", "[]" where a message
  // was due, an Ex answer other than "OK"): the screen's own text says it.
  FailedAnswer,
  Cancelled,     // abandoned by the user or the shutdown
};

std::string_view FailureKindName(FailureKind kind);

inline constexpr std::string_view kServerErrorText =
    "سرور با خطا پاسخ داد. لطفا کمی بعد دوباره تلاش کنید.";
inline constexpr std::string_view kUnreadableAnswerText =
    "پاسخ سرور قابل خواندن نبود. لطفا کمی بعد دوباره تلاش کنید.";

// The text for a failure of this kind where a screen would say
// connectionText: that text itself when the server could not be reached.
std::string_view FailureText(FailureKind kind, std::string_view connectionText);

// The failure a failure continuation runs under: what kind, and the request
// a retry sends again (0: none).
struct RequestFailure {
  FailureKind kind = FailureKind::NoConnection;
  std::uint64_t retryId = 0;
};

}  // namespace kelvo
