/*
 * Fills a placeholder with a status card: an empty, failed or loading state built from Pieces and
 * handed to SimpleJsRun with the placeholder. FailureScope sets the failure that FailureText and
 * CardConnectproblemCreate read, and restores the outer one when it ends, so scopes can nest.
 */
#include <string>

#include "web/Functions.h"
#include "web/PageCommand.h"
#include "web/Pieces.h"

namespace kelvo {
void TFunctions::CardDoesNotExistCreate(const std::string& txt, const std::string& PlaceHolder,
                                        const std::string& plusstext) {
  // The lead paragraph goes above the empty state only when plusstext is given.
  const Html lead = plusstext.empty() ? Html() : Paragraph(plusstext);
  SimpleJsRun((lead + EmptyState(txt, "sentiment_dissatisfied")).Str(), PlaceHolder);
}

TFunctions::FailureScope::FailureScope(TFunctions& functions, RequestFailure failure)
    : functions_(functions), outer_(functions.failure_) {
  functions_.failure_ = failure;
}

TFunctions::FailureScope::~FailureScope() {
  functions_.failure_ = outer_;
}

std::string TFunctions::FailureText(std::string_view connectionText) const {
  // With no failure set, the connection text is used as given.
  return std::string(failure_ ? kelvo::FailureText(failure_->kind, connectionText) : connectionText);
}

void TFunctions::CardConnectproblemCreate(const std::string& txt, const std::string& PlaceHolder,
                                          const Action& retry) {
  Action again = retry;
  // A retry passed in wins. Otherwise RetryRequest with the failure's retryId is used, but only
  // when that id is nonzero. With neither, the card has no retry.
  if (again.Empty() && failure_ && failure_->retryId)
    again = Action::Command("RetryRequest", {static_cast<long long>(failure_->retryId)});
  SimpleJsRun(FailedState(FailureText(txt), again).Str(), PlaceHolder);
}

void TFunctions::LoadingCardCreate(const std::string& Title, const std::string& PlaceHolder) {
  SimpleJsRun(LoadingState("در حال بارگذاری " + Title + " ...").Str(), PlaceHolder);
}

}  // namespace kelvo
