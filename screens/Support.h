#pragma once
// The help tab's support panel: asking the support team (with the archive of
// earlier questions and their answers), the frequently asked questions, the
// suggestions form and the contact links.

#include <string>

#include "app/Features.h"

namespace kelvo {

class TMainForm;
class TMemTable;

// ---- builders (pure) ----
std::string CreatePanelPoshtibaniHtml();
std::string AskQuestionForm();
// The archive of the user's questions ("" without rows).
std::string QuestionArchive(TMemTable& rows);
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

 private:
  void Push(int place);

  TMainForm& form_;
  TNavigation& navigation_;
};

}  // namespace kelvo
