#pragma once
// The right side panel: the user's header, the class or student selector, and
// the account entries (account switch, password, school code / tag / approval,
// forgetting what was kept).

#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "web/Markup.h"

namespace kelvo {

enum class TPanelAction {
  None,
  AccountSwitch,
  Password,
  SchoolCode,
  Tag,
  ApproveStudents,
  ForgetKept
};

struct TPanelEntry {
  std::string_view Caption;
  std::string_view Icon;
  TPanelAction action = TPanelAction::None;
};

// The entry that lets a user on a shared computer take away what the client
// kept of their accounts' screens, without signing out.
inline constexpr const char* kForgetKeptCaption = "پاک کردن داده‌های ذخیره‌شده";

// Facts of the signed-in account that decide the panel's entries.
struct TPanelAccount {
  int loginRows = 0;  // rows of the login answer: more than one offers the switch
  bool UserRgstFlag = false;
  int UserSchlId = 0;
  int role = 0;  // CurentUser
};

Html PanelNavbar(std::string_view picture, std::string_view UserSname, std::string_view UserLname);

std::vector<TPanelEntry> PanelEntries(const TPanelAccount& account);

// selector: the class or student selector, empty when the role has none.
Html CreatePanelContent(const Html& selector, const std::vector<TPanelEntry>& entries);

// The entry a PanelListClick number stands for: the page numbers the
// entries as shown, from one.
TPanelAction PanelActionFor(int iStr, const TPanelAccount& account);

class TMainForm;
class TNavigation;
class TSelection;
class TSession;

// The side panel's page handlers.
class TSidePanel : public TFeature {
 public:
  TSidePanel(const TFeatureShell& shell, TSelection& selection, TSession& session);

  // The page opened the panel: draw its header and entries.
  void Navbar();
  Html DrowPanelContent(int role);
  void PanelListClick(int iStr);
  // The page closed the panel (every close reports, the client's own too).
  void PanelClosed();
  // The next account's panel is drawn afresh.
  void SignOut() override;

 private:
  TPanelAccount Account() const;
  void AddBackActions();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TSelection& selection_;
  TSession& session_;
};

}  // namespace kelvo
