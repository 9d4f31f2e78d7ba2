#pragma once
// The contact segments of the messaging tab: the segment bar per role, the
// school's chat permission per segment and the contact list markup.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"

namespace kelvo {

// What one segment needs from the school and the server.
struct TContactSegment {
  int role;
  int segment;  // 1..3
  std::int64_t bit;
  std::string_view procedure;
  int RtnRool;
  std::string_view closedMessage;  // shown when the school has the bit clear
};

// nullopt for a role or segment without contacts.
std::optional<TContactSegment> ContactSegmentFor(int role, int segment);

// The segment bar; empty unless PrimaryIndex is 1.
std::string SetSegmentActiv(int AIndex, int PrimaryIndex, int SecondaryIndex);

struct TContact {
  std::string UserId;
  std::string UserSname;
  std::string UserLname;
  std::string UserPic;
};

// picture(UserPic, elementId) gives the local picture to show (and may start
// fetching it into that element).
using TPictureFor = std::function<std::string(const std::string& UserPic, const std::string& id)>;

std::string CreateList(const std::vector<TContact>& contacts, const TPictureFor& picture);

class TMainForm;
class TNavigation;
class TMemTable;

// The contact segments' page handlers.
class TSegments : public TFeature {
 public:
  explicit TSegments(const TFeatureShell& shell);

  void SegmentActivChange(int AIndex, int PrimaryIndex, int SecondaryIndex);
  // Loads one segment's contacts (unless the school has that chat closed)
  // and shows them under the bar.
  void DrowList(const std::string& Segment, int SegmentID);
  // The contacts of segments 1, 2 and 3 of the signed-in role, as last loaded.
  TMemTable MessageContact1MemTable;
  TMemTable MessageContact2MemTable;
  TMemTable MessageContact3MemTable;

  // Contact lists belong to the account and to the class or child chosen.
  void SignOut() override;
  void ClassOrChildChanged() override;

 private:
  TMemTable* ContactTable(int segment);
  std::vector<TContact> Contacts(const TMemTable& table) const;
  void ShowList(const std::string& bar, const TMemTable& table);
  // The place under the bar for a card; its id.
  std::string ShowUnderBar(const std::string& bar);
  void ShowNoContacts(const std::string& bar, std::string_view message);

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // Counts what was put into the contacts' place; an answer draws only when
  // nothing was put there after its request (a later choice, a cached list,
  // leaving the contacts).
  unsigned drawings_ = 0;
};

}  // namespace kelvo
