#pragma once
// Consent letters: a manager writes letters to the parents of chosen classes,
// edits and deletes them and sees who agreed; a parent agrees to the letters
// addressed to the chosen child's class, with an optional remark.
//
// The letters' rows are kept as the server sent them: the edit form is
// filled from the stored text (never from the card's markup), and commands
// name a letter by its id only.

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;

struct TConsentLetter {
  long long Id = 0;  // 0: a new letter
  std::string Title;
  std::string Text;
  std::string Date;       // yyyymmdd, Shamsi
  std::string Classes;    // class ids joined by "/"
  bool Approved = false;  // the parent's child: its parent agreed already
};

struct TConsentClass {
  std::string Id;
  std::string Name;
};

std::vector<TConsentLetter> ReadConsentLetters(TMemTable& table);
// The class ids of a "12/15/" list, in any order.
std::set<std::string> ConsentClassIds(const std::string& classes);

// ---- builders (pure) ----
Html ConsentManagerCard(const TConsentLetter& letter, const std::vector<TConsentClass>& classes);
Html ConsentLetterCreate(const std::vector<TConsentLetter>& letters, bool manager,
                         const std::vector<TConsentClass>& classes);
Html ConsentLetterNewOrEditeContent(const TConsentLetter& letter,
                                    const std::vector<TConsentClass>& classes);
// Agreements: the students' names and their parents' remarks.
Html ConsentAgreementList(TMemTable& rows);

class TConsent : public TFeature {
 public:
  explicit TConsent(const TFeatureShell& shell);

  // Page handlers.
  void ConsentLetterEdit(int Clid);
  void ConsentLetterNewOrEdite(int Clid);
  void ConsentLetterNewOrEditeSabt(const std::string& Clid, const std::string& CLtitle,
                                   const std::string& CLclass, const std::string& CLDate,
                                   const std::string& CLtext);
  void ConsentLetterDelete(const std::string& Clid);
  void ConsentLetterStdList(const std::string& Clid);
  void ConsentLetterAgreementOrNo(int ConsentId, const std::string& CnstAprvDesc);

  // Section.
  void ConsentLetterDrow();

  void SignOut() override;

  const std::vector<TConsentLetter>& Letters() const { return letters_; }

 private:
  void RegisterCommands();
  void AddPlaces();
  // The school's classes, loaded once when the form first needs them.
  void WithClasses(std::function<void()> then);
  std::vector<TConsentClass> Classes() const;
  void ShowForm(const TConsentLetter& letter);
  void BackFunc();

  TMainForm& form_;
  TNavigation& navigation_;
  std::vector<TConsentLetter> letters_;
  std::vector<TConsentClass> classes_;
};

}  // namespace kelvo
