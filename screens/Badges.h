#pragma once
// Drawing the badges of the home tiles and the chat tab from the form's table
// (app/BadgeTable.h), and clearing them when their section opens.

#include "app/BadgeTable.h"
#include "app/Features.h"

namespace kelvo {

class TMainForm;
class TMemTable;

class TBadges : public TFeature {
 public:
  explicit TBadges(TMainForm& form);

  // Draws one badge from the form's table: the chat badge into its element,
  // the others through the page's badgenumder.
  void SetBadge(int BgIndex);
  // Takes the 13 counters of the badge poll's row and redraws the badges
  // whose count changed.
  void BadgeUpdate(const TMemTable& table);
  // The section was opened: clear its badge here and on the server. Numbers
  // outside 1..13 (the survey dialog sends 14) and badges at 0 do nothing.
  void BadgeDbUpdate(int BadgeNumber);
  // The counters were the account's own.
  void SignOut() override;

 private:
  TMainForm& form_;
};

}  // namespace kelvo
