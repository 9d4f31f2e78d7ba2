/*
 * Gives each failure kind a short English name for the log and picks the text a user reads. Only a
 * server error or an unreadable answer gets its own fixed text; every other kind shows the
 * screen's connection text.
 */
#include "util/Failure.h"

namespace kelvo {

std::string_view FailureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::None: return "none";
    case FailureKind::NoConnection: return "no connection";
    case FailureKind::ServerError: return "server error";
    case FailureKind::Unreadable: return "unreadable answer";
    case FailureKind::FailedAnswer: return "failed answer";
    case FailureKind::Cancelled: return "cancelled";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

std::string_view FailureText(FailureKind kind, std::string_view connectionText) {
  switch (kind) {
    case FailureKind::ServerError: return kServerErrorText;
    case FailureKind::Unreadable: return kUnreadableAnswerText;
    default: return connectionText;
  }
}

}  // namespace kelvo
