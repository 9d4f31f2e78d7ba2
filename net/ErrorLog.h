#pragma once
// Reports a caught error to the server in the background. Nothing is written
// locally and nothing is shown beyond the preloader; a report that cannot be
// delivered is lost.

#include <cstdint>
#include <string>
#include <string_view>

#include "net/ApiRequest.h"

namespace kelvo {

class ApiRequester;

inline constexpr std::string_view kErrorLogProcedure = "ErrorLogInsert";
inline constexpr std::string_view kClientVersionNumber = "601";

// "Win (IE-Version " + engine version + ")".
std::string DeviceText(std::string_view engineVersion);

// The report as a typed request, so a message holding "," or ";" arrives
// whole instead of shifting the fields after it.
ApiRequest ErrorLogRequest(std::int64_t UserID, std::string_view ErrStr, std::string_view FuncName,
                           std::string_view engineVersion);

// UserID is 0 before any sign-in. Returns at once.
void ErrorLog(ApiRequester& requester, std::int64_t UserID, std::string_view engineVersion,
              std::string_view ErrStr, std::string_view FuncName);

}  // namespace kelvo
