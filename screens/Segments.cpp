/*
 * Draws the chat tab's contact segments: a segment bar for the current role, and under it the
 * contacts of one segment. kSegments ties each role and segment to a permission mask, a list
 * procedure, the role code requested and a closed-section message. SegmentActivChange picks one of
 * three contact tables: an empty table is loaded by DrowList, a filled one is shown from memory.
 * drawings_ counts drawings so a reply that arrives after a newer drawing is dropped. Sign-out and
 * a class or child change empty the tables so the next visit reloads them.
 */
#include "screens/Segments.h"

#include <algorithm>
#include <array>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "net/RowId.h"
#include "screens/ScreenText.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/PageCommand.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

constexpr std::string_view kNoContactsText = "در این بخش مخاطبی برای نمایش وجود ندارد.";

constexpr std::array<TContactSegment, 13> kSegments = {{
    {1, 1, 0x20000, "MessageContactlistTeacher", 3,
     "قسمت چت با  دانش آموزان  برای مدرسه شما فعال نیست."},
    {1, 2, 0x40000, "MessageContactlistTeacher", 2,
     "قسمت چت با  والدین  برای مدرسه شما فعال نیست."},
    {1, 3, 0x80000, "MessageContactlistTeacher", 1,
     "قسمت چت با  همکاران  برای مدرسه شما فعال نیست."},
    {2, 1, 0x100000, "MessageContactlistParent", 4, "قسمت چت با  مدیر  برای مدرسه شما فعال نیست."},
    {2, 2, 0x40000, "MessageContactlistParent", 1, "قسمت چت با  معلمان  برای مدرسه شما فعال نیست."},
    {2, 3, 0x200000, "MessageContactlistParent", 5,
     "قسمت چت با  راننده  برای مدرسه شما فعال نیست."},
    {3, 1, 0x20000, "MessageContactlistStudent", 1,
     "قسمت چت با  معلمان  برای مدرسه شما فعال نیست."},
    {3, 2, 0x400000, "MessageContactlistStudent", 3,
     "قسمت چت با  دوستان  برای مدرسه شما فعال نیست."},
    {4, 1, 0x80000, "MessageContactlistManager", 1,
     "قسمت چت با  همکاران  برای مدرسه شما فعال نیست."},
    {4, 2, 0x100000, "MessageContactlistManager", 2,
     "قسمت چت با  والدین  برای مدرسه شما فعال نیست."},
    {4, 3, 0x800000, "MessageContactlistManager", 5,
     "قسمت چت با  رانندگان  برای مدرسه شما فعال نیست."},
    {5, 1, 0x800000, "MessageContactlistDriver", 4, "قسمت چت با  مدیر  برای مدرسه شما فعال نیست."},
    {5, 2, 0x200000, "MessageContactlistDriver", 2,
     "قسمت چت با  والدین  برای مدرسه شما فعال نیست."},
}};

// Labels follow segment order from 1 for each role; roles 3 and 5 have two and the others three,
// as kSegments does.
std::vector<std::string_view> SegmentLabels(int role) {
  switch (role) {
    case 1:
      return {"دانش آموز", "والدین", "همکاران"};
    case 2:
      return {"مدیر", "معلمان", "راننده"};
    case 3:
      return {"معلمان", "دوستان"};
    case 4:
      return {"همکاران", "والدین", "رانندها"};
    case 5:
      return {"مدیر", "والدین"};
    default:
      return {};
  }
}

}  // namespace

std::optional<TContactSegment> ContactSegmentFor(int role, int segment) {
  for (const auto& s : kSegments) {
    if (s.role == role && s.segment == segment) return s;
  }
  return std::nullopt;
}

std::string SetSegmentActiv(int AIndex, int PrimaryIndex, int SecondaryIndex) {
  // Only primary index 1 has a segment bar; any other value gives an empty string.
  if (PrimaryIndex != 1) return {};
  std::vector<Segment> segments;
  const auto labels = SegmentLabels(AIndex);
  for (std::size_t i = 0; i < labels.size(); ++i)
    segments.push_back(
        {std::string(labels[i]),
         Action::Command("SegmentActivChange", {AIndex, PrimaryIndex, static_cast<int>(i) + 1})});
  if (segments.empty()) return {};
  // SecondaryIndex is counted from 1, so 2 selects index 1, and 0 or less selects the first.
  return Segmented(segments, static_cast<std::size_t>(std::max(SecondaryIndex - 1, 0))).Str();
}

std::string CreateList(const std::vector<TContact>& contacts, const TPictureFor& picture) {
  std::vector<ListRow> rows;
  rows.reserve(contacts.size());
  for (const auto& c : contacts) {
    // Contacts whose id ServerId does not accept are left out; img-<id> names the picture's
    // element.
    const auto id = ServerId(c.UserId, "CreateList");
    if (!id) continue;
    const std::string imgId = "img-" + std::to_string(*id);
    rows.push_back({.title = c.UserSname + " " + c.UserLname,
                    .picture = picture(c.UserPic, imgId),
                    .pictureId = imgId,
                    .onTap = Action::Command("ListClick", {static_cast<long long>(*id), 0})});
  }
  // A name without a subtitle: the plain row centres it beside its picture,
  // where the media row set it at the picture's top.
  return List(rows).Str();
}

// ---- page handlers ----

TSegments::TSegments(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files) {
  form_.Commands().Register("SegmentActivChange", this, &TSegments::SegmentActivChange);
  // The contact lists are drawn over the chat tab, which leaving them redraws.
  navigation_.SetBackAction({kPlaceContacts}, [this](const BackStep&) {
    // Going back counts as a drawing, so a list still loading is not drawn over the redrawn chat
    // tab.
    ++drawings_;
    form_.Sections.Run("TabPageClick", {"3"});
    form_.Functions.CallPage(PageCallText("TabBack", {Quoted("#tab-3"), Quoted(".T3Butn")}));
  });
}

TMemTable* TSegments::ContactTable(int segment) {
  switch (segment) {
    case 1:
      return &MessageContact1MemTable;
    case 2:
      return &MessageContact2MemTable;
    case 3:
      return &MessageContact3MemTable;
    default:
      // Only segments 1 to 3 have a table.
      return nullptr;
  }
}

void TSegments::SignOut() {
  for (int segment : {1, 2, 3}) ContactTable(segment)->EmptyDataSet();
}

void TSegments::ClassOrChildChanged() {
  for (int segment : {1, 2, 3}) {
    TMemTable& table = *ContactTable(segment);
    if (!table.IsEmpty()) table.EmptyDataSet();
  }
}

std::vector<TContact> TSegments::Contacts(const TMemTable& t) const {
  std::vector<TContact> contacts;
  for (const auto& row : t.AllRows()) {
    contacts.push_back({t.ValueIn(row, "UserId").AsString(), t.ValueIn(row, "UserSname").AsString(),
                        t.ValueIn(row, "UserLname").AsString(),
                        t.ValueIn(row, "UserPic").AsString()});
  }
  return contacts;
}

void TSegments::ShowList(const std::string& bar, const TMemTable& table) {
  const auto picture = [this](const std::string& pic, const std::string& id) {
    return files_.PictureFor(pic, id);
  };
  form_.Functions.JsRun(bar + CreateList(Contacts(table), picture), "tab-3", true, true);
}

void TSegments::SegmentActivChange(int AIndex, int PrimaryIndex, int SecondaryIndex) {
  (void)AIndex;  // the role in effect decides
  if (PrimaryIndex != 1) return;
  TMemTable* table = ContactTable(SecondaryIndex);
  // Needs both a table and a kSegments entry for the current role; a role without a third segment
  // (3 or 5) is refused for segment 3.
  if (table == nullptr || !ContactSegmentFor(form_.CurentUser, SecondaryIndex)) {
    LogError("SegmentActivChange", "no segment " + std::to_string(SecondaryIndex));
    return;
  }
  navigation_.StackPush(kPlaceContacts);
  // Counting here makes any list request still under way for another segment stale before this one
  // draws.
  ++drawings_;
  const std::string bar = SetSegmentActiv(form_.CurentUser, PrimaryIndex, SecondaryIndex);
  // An empty table has not been loaded, or was emptied, so it is requested; a filled one is shown
  // at once.
  if (table->IsEmpty()) {
    DrowList(bar, SecondaryIndex);
  } else {
    ShowList(bar, *table);
  }
}

// A segment without contacts, or whose contacts did not load, says so under
// its bar instead of staying blank or showing another list.
std::string TSegments::ShowUnderBar(const std::string& bar) {
  // The returned id is where the no-contacts and connection-problem cards are placed.
  const std::string place = "notchat";
  form_.Functions.JsRun(bar + Element("div").Id(place).Done().Str(), "tab-3", true, true);
  return place;
}

void TSegments::ShowNoContacts(const std::string& bar, std::string_view message) {
  form_.Functions.CardDoesNotExistCreate(std::string(message), ShowUnderBar(bar), "");
}

void TSegments::DrowList(const std::string& Segment, int SegmentID) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("مخاطبین", "navbar-title");
  const auto segment = ContactSegmentFor(form_.CurentUser, SegmentID);
  TMemTable* table = ContactTable(SegmentID);
  if (!segment || table == nullptr) return;
  const std::int64_t permission = form_.LogInDetails.AsInteger("schlPermision");
  // Every bit of the segment's mask must be set in the school's permission; otherwise the closed
  // message shows and no request is sent.
  if ((permission & segment->bit) != segment->bit) {
    ShowNoContacts(Segment, segment->closedMessage);
    return;
  }
  // mine records this drawing; latest() stays true only while no later drawing has started.
  const unsigned mine = ++drawings_;
  const auto latest = [this, mine] { return mine == drawings_; };
  form_.Requester
      .Request({std::string(segment->procedure),
                {{"ID", std::to_string(form_.UserID)},
                 {"SchlId", form_.LogInDetails.AsString("UserSchlId")},
                 {"RtnRool", std::to_string(segment->RtnRool)}},
                kKindOp})
      .Into(*table)
      .OnRows([this, Segment, latest](TMemTable& contacts) {
        if (latest()) ShowList(Segment, contacts);
      })
      .OnEmpty([this, Segment, table, latest] {
        // The table is emptied even for a stale reply, so the next visit requests it again.
        table->EmptyDataSet();
        if (latest()) ShowNoContacts(Segment, kNoContactsText);
      })
      .OnFail([this, Segment, SegmentID, latest] {
        if (!latest()) return;
        // The retry card re-enters SegmentActivChange for this segment under the current role.
        form_.Functions.CardConnectproblemCreate(
            std::string(kConnectionFailedDialog), ShowUnderBar(Segment),
            Action::Command("SegmentActivChange", {form_.CurentUser, 1, SegmentID}));
      })
      .Send();
}

}  // namespace kelvo
