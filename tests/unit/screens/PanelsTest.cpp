// The side panel, the floating buttons, the contact segments and the selector.
#include <gtest/gtest.h>

#include "screens/Fab.h"
#include "screens/Segments.h"
#include "screens/Selection.h"
#include "screens/SidePanel.h"
#include "support/SafeMarkup.h"

namespace kelvo {
namespace {

// Keeps only the captions, so the order of entries can be compared with one EXPECT_EQ.
std::vector<std::string> Captions(const std::vector<TPanelEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.emplace_back(e.Caption);
  return out;
}

TEST(SidePanel, EntriesFollowAccountsRegistrationAndRole) {
  struct Case {
    TPanelAccount account;
    std::vector<std::string> captions;
  };
  const std::string forget = kForgetKeptCaption;
  // A first field above 1 adds the account switch at the top. With false, the school-code entry
  // follows the password. With true, the last two fields pick the extra entry: (2, 2) gives the
  // tag, (7, 4) gives student approval, and (2, 4) and (7, 1) give none. The forget entry ends
  // every list here.
  const Case cases[] = {
      {{1, false, 5, 1}, {"تغییر رمز عبور", "ثبت کد مدرسه", forget}},
      {{3, false, 5, 1}, {"تغییر کاربری", "تغییر رمز عبور", "ثبت کد مدرسه", forget}},
      {{1, true, 2, 2}, {"تغییر رمز عبور", "ثبت تگ", forget}},
      {{1, true, 2, 4}, {"تغییر رمز عبور", forget}},
      {{1, true, 7, 4}, {"تغییر رمز عبور", "تایید دانش آموزان", forget}},
      {{1, true, 7, 1}, {"تغییر رمز عبور", forget}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Captions(PanelEntries(c.account)), c.captions)
        << "rows " << c.account.loginRows << " role " << c.account.role;
  }
}

TEST(SidePanel, EachShownNumberDispatchesTheEntryShownThere) {
  // Numbers are the 1-based positions of the shown entries, so the same number maps to a different
  // action when an entry is absent. 0, negatives and anything past the last entry give None.
  const TPanelAccount one{1, false, 5, 1};
  EXPECT_EQ(PanelActionFor(1, one), TPanelAction::Password);
  EXPECT_EQ(PanelActionFor(2, one), TPanelAction::SchoolCode);
  EXPECT_EQ(PanelActionFor(3, one), TPanelAction::ForgetKept);
  EXPECT_EQ(PanelActionFor(0, one), TPanelAction::None);  // no switch to offer
  // Without a third entry the forgetting comes right after the password.
  EXPECT_EQ(PanelActionFor(2, {1, true, 7, 1}), TPanelAction::ForgetKept);

  const TPanelAccount several{2, true, 2, 2};
  EXPECT_EQ(PanelActionFor(1, several), TPanelAction::AccountSwitch);
  EXPECT_EQ(PanelActionFor(2, several), TPanelAction::Password);
  EXPECT_EQ(PanelActionFor(3, several), TPanelAction::Tag);
  EXPECT_EQ(PanelActionFor(4, several), TPanelAction::ForgetKept);
  EXPECT_EQ(PanelActionFor(5, several), TPanelAction::None);
  EXPECT_EQ(PanelActionFor(-1, several), TPanelAction::None);
}

TEST(SidePanel, ContentNumbersTheShownEntriesFromOne) {
  // Each shown entry gets PanelListClick with its position counted from 1; the version line is
  // included and no <br> appears.
  const std::string html = CreatePanelContent(Html(), PanelEntries({1, false, 5, 1})).Str();
  EXPECT_EQ(test::CommandsIn(html),
            (std::vector<std::string>{"PanelListClick(1)", "PanelListClick(2)", "PanelListClick(3)"}));
  EXPECT_NE(html.find("تغییر رمز عبور"), std::string::npos);
  EXPECT_NE(html.find("ورژن 6.0.1"), std::string::npos);
  EXPECT_EQ(html.find("<br>"), std::string::npos);
  // The role's selector comes first, as the selection feature wrote it.
  const std::string withSelector =
      CreatePanelContent(Element("li").Id("AcStdOrClass"), PanelEntries({1, false, 5, 1})).Str();
  EXPECT_LT(withSelector.find("AcStdOrClass"), withSelector.find("PanelListClick(1)"));
}

TEST(SidePanel, TheUsersNamesAndPictureStayText) {
  // The names and the picture all take the same hostile value, and no fault may escape into the
  // navbar markup.
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) { return PanelNavbar(v, v, v).Str(); }).empty());
}

// Which button each role gets in each section, what it sends and whether it
// opens the forms' popup; every button has a name for a screen reader.
TEST(SetFab, ButtonByRoleAndSection) {
  struct Case {
    int role, istr;
    bool shown, opensPopup;
  };
  // A hidden button is the empty string. A shown one carries exactly one FabClick(role, istr),
  // opens the popup only where the case says so, has an aria-label and passes the unsafe-markup
  // check. Role 3 gets a button in section 1 but none in 2 or 3.
  const Case cases[] = {
      {3, 2, false, false}, {5, 2, false, false}, {3, 3, false, false}, {1, 9, false, false},
      {3, 1, true, false},  {1, 2, true, true},   {4, 3, true, true},   {1, 3, true, false},
      {2, 3, true, false},  {2, 2, true, true},   {2, 4, true, true},   {4, 6, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("role " + std::to_string(c.role) + " istr " + std::to_string(c.istr));
    const std::string fab = SetFab(c.role, c.istr);
    if (!c.shown) {
      EXPECT_EQ(fab, "");
      continue;
    }
    EXPECT_EQ(test::CommandsIn(fab), std::vector<std::string>{"FabClick(" + std::to_string(c.role) +
                                                              "," + std::to_string(c.istr) + ")"});
    EXPECT_EQ(fab.find("popup-open") != std::string::npos, c.opensPopup);
    EXPECT_NE(fab.find("aria-label=\""), std::string::npos);
    EXPECT_TRUE(test::UnsafeMarkup(fab).empty()) << fab;
  }
  EXPECT_NE(SetFab(2, 2).find("تاریخچه پرداخت"), std::string::npos);
}

TEST(Segments, BarPerRoleWithTheActiveSegmentPressed) {
  // Role 5 with segment 2 active yields one command per segment, each carrying 5 and 1, and
  // exactly one pressed button, placed between the two captions. Role 1 in the last call gets no
  // bar at all.
  const std::string bar = SetSegmentActiv(5, 1, 2);
  EXPECT_EQ(test::CommandsIn(bar), (std::vector<std::string>{"SegmentActivChange(5,1,1)",
                                                             "SegmentActivChange(5,1,2)"}));
  // Only the second segment is pressed.
  const std::size_t pressed = bar.find("button-active");
  // find equals rfind only when the class occurs once.
  EXPECT_EQ(pressed, bar.rfind("button-active"));
  EXPECT_LT(bar.find("مدیر"), pressed);
  EXPECT_LT(pressed, bar.find("والدین"));
  EXPECT_TRUE(test::UnsafeMarkup(bar).empty());
  EXPECT_EQ(SetSegmentActiv(1, 2, 1), "");
}

TEST(Segments, PermissionTableCoversEachRolesSegments) {
  // Indexed by role, with slot 0 unused: roles 1, 2 and 4 have three segments and roles 3 and 5
  // have two. Every segment above a role's count has no entry.
  const int segmentsPerRole[] = {0, 3, 3, 2, 3, 2};
  for (int role = 1; role <= 5; ++role) {
    for (int seg = 1; seg <= 3; ++seg) {
      EXPECT_EQ(ContactSegmentFor(role, seg).has_value(), seg <= segmentsPerRole[role])
          << role << "/" << seg;
    }
  }
  const auto parentDriver = ContactSegmentFor(2, 3);
  ASSERT_TRUE(parentDriver);
  // The parent's third segment needs bit 0x200000 and has RtnRool 5, the number these tests use
  // for a driver.
  EXPECT_EQ(parentDriver->bit, 0x200000);
  EXPECT_EQ(parentDriver->procedure, "MessageContactlistParent");
  EXPECT_EQ(parentDriver->RtnRool, 5);
  EXPECT_FALSE(ContactSegmentFor(6, 1));
}

TEST(Segments, ContactListSendsTheIdAndShowsNamesAsText) {
  const std::vector<TContact> contacts = {
      {"42", "Sara", "Amini", "p42.jpg"},
      {"43", "a,b)", "<b>x</b>", "o'k.jpg"},
      {"x');alert(1)", "Bad", "Row", "b.jpg"},
  };
  std::vector<std::string> asked;
  // The callback gets the picture name and the element id img-<id>, and its result becomes the
  // image source. It is called once per kept row, in order.
  const auto html = CreateList(contacts, [&](const std::string& pic, const std::string& id) {
    asked.push_back(pic + "@" + id);
    return "../local/" + pic;
  });
  // A row whose id is no number is left out before its picture is asked for.
  EXPECT_EQ(asked, (std::vector<std::string>{"p42.jpg@img-42", "o'k.jpg@img-43"}));
  // Names never travel in the command: the handler finds them by the id.
  EXPECT_EQ(test::CommandsIn(html),
            (std::vector<std::string>{"ListClick(42,0)", "ListClick(43,0)"}));
  EXPECT_NE(html.find("img-42"), std::string::npos);
  EXPECT_NE(html.find("Sara Amini"), std::string::npos);
  // First and last names are joined by a space and escaped, so markup in a surname shows as text.
  EXPECT_NE(html.find("a,b) &lt;b&gt;x&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("Bad Row"), std::string::npos);
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                // A valid id keeps the row, so the hostile value reaches the names and the
                // picture.
                return CreateList({{"7", v, v, v}}, [](const std::string& pic, const std::string&) {
                  return pic;
                });
              }).empty());
}

TEST(Selector, MarksTheCurrentItemAndSendsIdsOnly) {
  const std::vector<TSelectItem> items = {{"5", "7A"}, {"9", "8(B), \"x\""}, {"x'); alert(1)", "bad"}};
  // The current item is found by id 9, and the last argument is the name shown as selected.
  const std::string html = CreatePanelSelectList(items, "9", "8(B)").Str();
  // rfind from position 0 can only match at the start, so the list item must open the markup.
  EXPECT_EQ(html.rfind("<li class=\"accordion-item\" id=\"AcStdOrClass\"", 0), 0u);
  EXPECT_NE(html.find("<span id=\"SelectedStudentNameLable\">8(B)</span>"), std::string::npos);
  // The accordion toggle comes first, then one StudentOrClassSelect per kept item, each with the
  // id only.
  EXPECT_EQ(test::CommandsIn(html),
            (std::vector<std::string>{"Accordion(\"#AcStdOrClass\")", "StudentOrClassSelect(5)",
                                      "StudentOrClassSelect(9)"}));
  EXPECT_NE(html.find("id=\"Select-9\" checked"), std::string::npos);
  // Only one checked attribute exists, the current item's.
  EXPECT_EQ(html.find("checked"), html.rfind("checked"));
  // A row whose id is not a number is left out.
  EXPECT_EQ(html.find("bad"), std::string::npos);
  // The radios are a group of their own, apart from the forms' "demo-radio".
  EXPECT_EQ(html.find("demo-radio"), std::string::npos);
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                return CreatePanelSelectList({{"5", v}, {"9", v}}, "9", v).Str();
              }).empty());
}

TEST(Selector, NoClassMessageByRole) {
  // The role decides the wording: a teacher's message and a manager's differ, and only the
  // manager's carries the AcClass element.
  EXPECT_NE(NoClassSelectList(1, "تعریف نشده است.").Str().find("لطفا با مدیریت هماهنگ فرمایید."),
            std::string::npos);
  const std::string manager = NoClassSelectList(4, "تعریف نشده است.").Str();
  EXPECT_NE(manager.find("id=\"AcClass\""), std::string::npos);
  EXPECT_NE(manager.find("کلاس های خود را ثبت فرمایید."), std::string::npos);
}

}  // namespace
}  // namespace kelvo
