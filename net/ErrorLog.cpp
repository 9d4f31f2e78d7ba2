/*
 * Turns a caught error into an ErrorLogInsert Ex request, with the user, function, client version
 * and device text as separate parameters, and sends it through the requester with no failure case.
 */
#include "net/ErrorLog.h"

#include "net/ApiRequester.h"

namespace kelvo {

std::string DeviceText(std::string_view engineVersion) {
  return "Win (IE-Version " + std::string(engineVersion) + ")";
}

ApiRequest ErrorLogRequest(std::int64_t UserID, std::string_view ErrStr, std::string_view FuncName,
                           std::string_view engineVersion) {
  return {std::string(kErrorLogProcedure),
          {{"ELUserId", std::to_string(UserID)},
           {"ELError", std::string(ErrStr)},
           {"ELFuncName", std::string(FuncName)},
           {"ELVersion", std::string(kClientVersionNumber)},
           {"ELDevice", DeviceText(engineVersion)}},
          kKindEx};
}

void ErrorLog(ApiRequester& requester, std::int64_t UserID, std::string_view engineVersion,
              std::string_view ErrStr, std::string_view FuncName) {
  // Quiet keeps a failure silent, but the preloader still shows because WithoutPreloader is not
  // called.
  requester.Request(ErrorLogRequest(UserID, ErrStr, FuncName, engineVersion)).Quiet().Send();
}

}  // namespace kelvo
