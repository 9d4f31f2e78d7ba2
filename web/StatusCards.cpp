#include <string>

#include "web/Functions.h"
#include "web/PageCommand.h"

namespace kelvo {
namespace {

constexpr std::string_view kRetryButtonText = "تلاش دوباره";

// The outline card of the page bundle: an icon line above one paragraph.
std::string OutlineCard(const std::string& lead, const std::string& icon, const std::string& text) {
  return lead +
         "<center><div class='card card-outline'><div class='card-content "
         "card-content-padding'><center>" +
         icon + "</center><p>" + text + "</p></div></div></center>";
}

}  // namespace

void TFunctions::CardDoesNotExistCreate(const std::string& txt, const std::string& PlaceHolder,
                                        const std::string& plusstext) {
  SimpleJsRun(OutlineCard(plusstext + "<br>", "<a ><i class='icon icon-sad'></i></a>", txt),
              PlaceHolder);
}

TFunctions::FailureScope::FailureScope(TFunctions& functions, RequestFailure failure)
    : functions_(functions), outer_(functions.failure_) {
  functions_.failure_ = failure;
}

TFunctions::FailureScope::~FailureScope() {
  functions_.failure_ = outer_;
}

std::string TFunctions::FailureText(std::string_view connectionText) const {
  return std::string(failure_ ? kelvo::FailureText(failure_->kind, connectionText) : connectionText);
}

void TFunctions::CardConnectproblemCreate(const std::string& txt, const std::string& PlaceHolder,
                                          const std::string& retryAttribute) {
  std::string text = FailureText(txt);
  std::string retry = retryAttribute;
  if (retry.empty() && failure_ && failure_->retryId)
    retry = OnClickCommand("RetryRequest", {std::to_string(failure_->retryId)});
  if (!retry.empty()) {
    text += "</p><p><button class='button button-fill kelvo-retry' " + retry + ">" +
            std::string(kRetryButtonText) + "</button>";
  }
  SimpleJsRun(OutlineCard("", "<a ><i class='material-icons'>warning</i></a>", text), PlaceHolder);
}

void TFunctions::LoadingCardCreate(const std::string& Title, const std::string& PlaceHolder) {
  SimpleJsRun(OutlineCard("<br><br>", "<a><i class='icon material-icons'>cached</i></a>",
                          "در حال بارگذاری " + Title + " ..."),
              PlaceHolder);
}

}  // namespace kelvo
