// The side panel, the floating buttons, the contact segments and the selector.
#include <gtest/gtest.h>

#include "screens/Fab.h"
#include "screens/Segments.h"
#include "screens/Selection.h"
#include "screens/SidePanel.h"
#include "support/SafeMarkup.h"

namespace kelvo {
namespace {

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
  const Case cases[] = {
      {{1, false, 5, 1}, {"تغییر رمز عبور", "ثبت کد مدرسه"}},
      {{3, false, 5, 1}, {"تغییر کاربری", "تغییر رمز عبور", "ثبت کد مدرسه"}},
      {{1, true, 2, 2}, {"تغییر رمز عبور", "ثبت تگ"}},
      {{1, true, 2, 4}, {"تغییر رمز عبور"}},
      {{1, true, 7, 4}, {"تغییر رمز عبور", "تایید دانش آموزان"}},
      {{1, true, 7, 1}, {"تغییر رمز عبور"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Captions(PanelEntries(c.account)), c.captions)
        << "rows " << c.account.loginRows << " role " << c.account.role;
  }
}

TEST(SidePanel, OneAccountShiftsTheNumbersBeforeDispatch) {
  const TPanelAccount one{1, false, 5, 1};
  EXPECT_EQ(PanelActionFor(1, one), TPanelAction::Password);
  EXPECT_EQ(PanelActionFor(2, one), TPanelAction::SchoolCode);
  EXPECT_EQ(PanelActionFor(0, one), TPanelAction::None);  // no switch to offer

  const TPanelAccount several{2, true, 2, 2};
  EXPECT_EQ(PanelActionFor(1, several), TPanelAction::AccountSwitch);
  EXPECT_EQ(PanelActionFor(2, several), TPanelAction::Password);
  EXPECT_EQ(PanelActionFor(3, several), TPanelAction::Tag);
  EXPECT_EQ(PanelActionFor(4, several), TPanelAction::None);
}

TEST(SidePanel, ContentNumbersTheShownEntriesFromOne) {
  const auto html = CreatePanelContent("<br>", PanelEntries({1, false, 5, 1}));
  EXPECT_EQ(test::CommandsIn(html),
            (std::vector<std::string>{"PanelListClick(1)", "PanelListClick(2)"}));
  EXPECT_NE(html.find("تغییر رمز عبور"), std::string::npos);
  EXPECT_NE(html.find("ورژن 6.0.1"), std::string::npos);
  EXPECT_EQ(html.find("<br>"), std::string::npos);
  // The role's selector comes first, as the selection feature wrote it.
  const auto withSelector = CreatePanelContent("<li id='AcStdOrClass'></li>", PanelEntries({1, false, 5, 1}));
  EXPECT_LT(withSelector.find("AcStdOrClass"), withSelector.find("PanelListClick(1)"));
}

TEST(SidePanel, TheUsersNamesAndPictureStayText) {
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) { return PanelNavbar(v, v, v); }).empty());
}

TEST(SetFab, MarkupByRoleAndSection) {
  struct Case {
    int role, istr;
    std::string expected;  // empty: no button
  };
  const std::string add = "<i class='material-icons' style='margin-left: -25px;'>add</i>";
  const Case cases[] = {
      {3, 2, ""},
      {5, 2, ""},
      {3, 3, ""},
      {1, 9, ""},
      {3, 1,
       "<div class='fab fab-left-bottom' style='margin-bottom:35px'><a onclick='"
       "location.href=\"KelvoSch:FabClick(3,1)\"'>" +
           add + "</a></div>"},
      {1, 2,
       "<div class='fab fab-left-bottom ' ><a onclick='location.href=\"KelvoSch:FabClick(1,2)\"'"
       " class='popup-open' data-popup='.edit-popup'>" +
           add + "</a></div>"},
      {4, 3,
       "<div class='fab fab-left-bottom ' ><a onclick='location.href=\"KelvoSch:FabClick(4,3)\"'"
       " class='popup-open' data-popup='.edit-popup'>" +
           add + "</a></div>"},
      {1, 3,
       "<div class='fab fab-left-bottom ' ><a onclick='location.href=\"KelvoSch:FabClick(1,3)\"'"
       " >" +
           add + "</a></div>"},
      {2, 3,
       "<div class='fab fab-left-bottom ' ><a onclick='location.href=\"KelvoSch:FabClick(2,3)\"'"
       ">" +
           add + "</a></div>"},
      {2, 2,
       "<div class='fab fab-extended fab-center-bottom color-green' ><a onclick='"
       "location.href=\"KelvoSch:FabClick(2,2)\"' class='popup-open' data-popup='.edit-popup'>"
       "<div class='fab-text text-align-center'>تاریخچه پرداخت</div></a></div>"},
      {2, 4,
       "<div class='fab fab-left-bottom'><a class='link popup-open' data-popup='.edit-popup' "
       "onclick='location.href=\"KelvoSch:FabClick(2,4)\"'><i class='material-icons' "
       "style='margin-left: -25px;'>headset_mic</i></a></div>"},
      {4, 6,
       "<div class='fab fab-right-bottom'><a class='link' onclick='"
       "location.href=\"KelvoSch:FabClick(4,6)\"'><i class='material-icons' style='margin-left: "
       "-25px;'>assessment</i></a></div>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetFab(c.role, c.istr), c.expected) << "role " << c.role << " istr " << c.istr;
  }
}

TEST(Segments, BarPerRoleWithTheActiveSegmentPressed) {
  const std::string bar = SetSegmentActiv(5, 1, 2);
  EXPECT_EQ(test::CommandsIn(bar), (std::vector<std::string>{"SegmentActivChange(5,1,1)",
                                                             "SegmentActivChange(5,1,2)"}));
  // Only the second segment is pressed.
  const std::size_t pressed = bar.find("button-active");
  EXPECT_EQ(pressed, bar.rfind("button-active"));
  EXPECT_LT(bar.find("مدیر"), pressed);
  EXPECT_LT(pressed, bar.find("والدین"));
  EXPECT_TRUE(test::UnsafeMarkup(bar).empty());
  EXPECT_EQ(SetSegmentActiv(1, 2, 1), "");
}

TEST(Segments, PermissionTableCoversEachRolesSegments) {
  const int segmentsPerRole[] = {0, 3, 3, 2, 3, 2};
  for (int role = 1; role <= 5; ++role) {
    for (int seg = 1; seg <= 3; ++seg) {
      EXPECT_EQ(ContactSegmentFor(role, seg).has_value(), seg <= segmentsPerRole[role])
          << role << "/" << seg;
    }
  }
  const auto parentDriver = ContactSegmentFor(2, 3);
  ASSERT_TRUE(parentDriver);
  EXPECT_EQ(parentDriver->bit, 0x200000);
  EXPECT_EQ(parentDriver->procedure, "MessageContactlistParent");
  EXPECT_EQ(parentDriver->RtnRool, 5);
  EXPECT_FALSE(ContactSegmentFor(6, 1));
}

TEST(Segments, ContactListSendsTheIdAndShowsNamesAsText) {
  const std::vector<TContact> contacts = {
      {"42", "Sara", "Amini", "p42.jpg"},
      {"43", "a,b)", "<b>x</b>", "o'k.jpg"},
  };
  std::vector<std::string> asked;
  const auto html = CreateList(contacts, [&](const std::string& pic, const std::string& id) {
    asked.push_back(pic + "@" + id);
    return "../local/" + pic;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"p42.jpg@img-42", "o'k.jpg@img-43"}));
  EXPECT_NE(html.find("<li><a onclick='location.href=\"KelvoSch:ListClick(42,0)\"'  "
                      "class='item-link item-content popup-open ' "
                      "data-popup='.my-popup'><div class='item-media'><img id='img-42' "
                      "style='border-radius: 10%;width: 44px;height:44px;' "
                      "src='../local/p42.jpg'></div><div class='item-inner'><div "
                      "class='item-title'>Sara Amini</div></div></a></li>"),
            std::string::npos);
  // Names never travel in the command: the handler finds them by the id.
  EXPECT_NE(html.find("KelvoSch:ListClick(43,0)"), std::string::npos);
  EXPECT_NE(html.find("a,b) &lt;b&gt;x&lt;/b&gt;</div>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("o'k"), std::string::npos);
}

TEST(Selector, MarksTheCurrentItemAndSendsIdsOnly) {
  const std::vector<TSelectItem> items = {{"5", "7A"}, {"9", "8(B), \"x\""}, {"x'); alert(1)", "bad"}};
  const auto html = CreatePanelSelectList(items, "9", "8(B)");
  EXPECT_EQ(html.rfind("<li class=\"accordion-item\" id=\"AcStdOrClass\"", 0), 0u);
  EXPECT_NE(html.find("<span id=\"SelectedStudentNameLable\">8(B)</span>"), std::string::npos);
  EXPECT_EQ(test::CommandsIn(html),
            (std::vector<std::string>{"Accordion(\"#AcStdOrClass\")", "StudentOrClassSelect(5)",
                                      "StudentOrClassSelect(9)"}));
  EXPECT_NE(html.find("id=\"Select-9\" checked"), std::string::npos);
  EXPECT_EQ(html.find("checked"), html.rfind("checked"));
  // A row whose id is not a number is left out.
  EXPECT_EQ(html.find("bad"), std::string::npos);
  // The radios are a group of their own, apart from the forms' "demo-radio".
  EXPECT_EQ(html.find("demo-radio"), std::string::npos);
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                return CreatePanelSelectList({{"5", v}, {"9", v}}, "9", v);
              }).empty());
}

TEST(Selector, NoClassMessageByRole) {
  EXPECT_NE(NoClassSelectList(1, "تعریف نشده است.").find("لطفا با مدیریت هماهنگ فرمایید."),
            std::string::npos);
  const auto manager = NoClassSelectList(4, "تعریف نشده است.");
  EXPECT_NE(manager.find("id=\"AcClass\""), std::string::npos);
  EXPECT_NE(manager.find("کلاس های خود را ثبت فرمایید."), std::string::npos);
}

}  // namespace
}  // namespace kelvo
