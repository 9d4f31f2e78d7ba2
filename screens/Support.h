#pragma once
// The help tab's support panel: asking the support team (with the archive of
// earlier questions and their answers), the frequently asked questions, the
// suggestions form and the contact links.

#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "net/SendQueue.h"

namespace kelvo {

class TMainForm;
class TMemTable;

// A question to support asked while the server could not be reached, or
// refused by it; kept in the data folder until it is stored.
struct TUnsentSupportQuestion {
  int Number = 0;
  std::string Text;
  bool Held = false;  // refused: deleted by the user, never sent by itself
};
inline constexpr std::string_view kUnsentSupportFile = "TmSupportUnsent.xml";

// ---- builders (pure) ----
std::string CreatePanelPoshtibaniHtml();
std::string AskQuestionForm();
// The archive of the user's questions: those kept here first, then the
// server's ("" without either).
std::string QuestionArchive(TMemTable& rows, const std::vector<TUnsentSupportQuestion>& unsent = {});
std::string CommonQuestionCards(TMemTable& rows);
std::string SuggestionForm();
// The address behind contact entry URLFlag 1..3; "" for any other value.
std::string SupportContactUrl(int URLFlag, const std::string& supportPhone);

class TSupport : public TFeature {
 public:
  explicit TSupport(const TFeatureShell& shell);

  // Section of the help tab.
  void CreatePanelPoshtibani();
  // Page handlers.
  void CreatePanelPoshtibaniButtons(int index);
  void AskMeQuestionInsert(const std::string& AskMeQuestion);
  void SuggestionIn(const std::string& Title, const std::string& text);
  void openPostibaniURL(int URLFlag);
  void SupportUnsentDelete(int Number);

  void SignOut() override;
  void SchoolEntered() override;
  void ServerBack() override;

 private:
  void Push(int place);
  void OpenAsk();
  void QuestionEnded(SendEnd end, bool asked);
  std::vector<TUnsentSupportQuestion> Unsent();

  TMainForm& form_;
  TNavigation& navigation_;
  TQueuedSender questions_;
};

}  // namespace kelvo
