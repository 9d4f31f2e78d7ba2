#pragma once
// The floating action button of a section and the commands it sends.

#include <string>

#include "app/Features.h"

namespace kelvo {

// Section codes a button carries (the istr of SetFab, the Msg of FabClick).
enum TFabSection : int {
  kFabContacts = 1,
  kFabAdd = 2,        // new homework / payment history / new announcement
  kFabSecondary = 3,  // exam / pre-registration list / consent letter
  kFabAdvice = 4,
  kFabOnlineClass = 5,
  kFabOnlineStatus = 6,
};

// The button's markup for that role and section; empty where the role has none.
std::string SetFab(int AIndex, int istr);
// The advice button of the help tab for the roles that ask the counsellor,
// "" for the others.
std::string AdviceFabFor(int role);

class TMainForm;
class TNavigation;
class TSegments;

// What a section's floating button opens.
class TFabs : public TFeature {
 public:
  TFabs(const TFeatureShell& shell, TSegments& segments);
  void FabClick(int AIndex, int Msg);

 private:
  void OpenInEditPopup(int place, const std::string& title);
  void AddBackActions();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TSegments& segments_;
};

}  // namespace kelvo
