#include <gtest/gtest.h>

#include "screens/Badges.h"
#include "screens/Home.h"
#include "support/PageText.h"

namespace kelvo {
namespace {

using test::QuotesBalanced;

TEST(HomeListPermision, MaskTable) {
  struct Case {
    std::int64_t permission;
    int tile;
    bool enabled;
  };
  const Case cases[] = {
      {0, 2, true},       {0, 3, true},        // timetable and attendance: never refused
      {0, 4, false},      {0x4, 4, true},      // the bus needs 0x4
      {~0x4LL, 4, false}, {0x10000, 0, true},  // pre-registration
      {0xFFFF, 0, false}, {0x800, 13, true},   // surveys
      {0x400, 13, false}, {0x8 | 0x10, 6, true},
      {0, 14, true},      {0, -1, true},  // unknown tiles pass
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HomeListPermision(c.permission, c.tile), c.enabled)
        << "tile " << c.tile << " permission " << std::hex << c.permission;
  }
}

TEST(HomeListPermision, ChatNeedsEveryBitOfItsMask) {
  EXPECT_TRUE(ChatPermision(0xfe0000));
  EXPECT_TRUE(ChatPermision(0xffffff));
  EXPECT_FALSE(ChatPermision(0xfe0000 & ~0x20000));
  EXPECT_FALSE(ChatPermision(0x800000));
}

TEST(HomeListPermision, RefusalNamesTheSectionInRedWithArabicYeh) {
  EXPECT_EQ(SectionNotEnabledText(4),
            "قسمت <label style='color:#ff6666'>سرويس</label> براي مدرسه شما فعال نيست");
  EXPECT_EQ(SectionNotEnabledText(13),
            "قسمت <label style='color:#ff6666'>نظر سنجي</label> براي مدرسه شما فعال نيست");
}

THomeProfile Teacher() {
  THomeProfile p;
  p.picture = "../pic.jpg";
  p.UserID = "17";
  p.UserSname = "Ali";
  p.UserLname = "Rad";
  p.roleName = "معلم";
  p.role = 1;
  p.ClassName = "7A";
  p.StudentName = "unused";
  p.schlName = "School";
  p.UserLoginCount = "12";
  return p;
}

TEST(CreateHome, ProfileCardAndTilesByteForByte) {
  const THomeTile tiles[] = {{"پیش ثبت نام", "../svg/school.svg", 0},
                             {"کلاس آنلاین", "../svg/presentation.svg", 1}};
  const std::string expected =
      "<div class='row' style='margin-top: -35px;'><div class='col-100 tablet-100 desktop-100 '>"
      "<div class='list media-list no-hairlines ' style='border-radius: 15px; margin-right: 15px;"
      "margin-left: 15px; -webkit-box-shadow: inset 0px 0px 17px 6px rgba(173,171,173,0.14);"
      "-moz-box-shadow: inset 0px 0px 17px 6px rgba(173,171,173,0.14);box-shadow: inset 0px 0px "
      "17px 6px rgba(173,171,173,0.14);'><ul><li height='90' style='border-radius: 15px;'><a "
      "href='#' class='item-content text-color-black'><div class='item-media' style='padding-top: "
      "5px;padding-bottom: 5px;padding-right: -5px;'><img src='../pic.jpg' width='70' "
      "style='border-radius: 15px;' id='HomeProfileImg-17'/></div>"
      "<div class='item-inner'><div class='item-title-row'><div class='item-title' "
      "style='color:#2351aa;font-weight:bold'>Ali Rad<label style='font-size: 15px;'>  "
      "(معلم)</label></div></div><div class='item-subtitle' style='font-size: 14px;color: "
      "#b82e8a;font-weight:bold' >کلاس: <label  id='ClassOrStdName'>7A</label></div>"
      "<div class='item-row' style='font-size: 12px;color:#2d862d;font-weight:bold'><div "
      "class='item-cell'>مدرسه: School</div><div class='item-cell'>امتیاز کلوو: 12</div>"
      "</div></div></div></a></li></ul></div></div></div>"
      "<div class='block' style='margin-top: -25px;'><div class='row'>"
      "<div class='col-33 tablet-25 desktop-20' id='HomePageBtn0'><button "
      "onclick='location.href=\"KelvoSch:HomeListClick(0,0)\"' class='button button-raised "
      "button-large text-color-black ' style='height: 120px;margin-top: 10px;border-radius: "
      "15px;background-color:#ffffff'><img src='../svg/school.svg' style='width: 64px;height: "
      "64px;margin-top: 8px'><div style='margin-top: -18px;font-weight: bold;'>پیش ثبت "
      "نام</div></button></div>"
      "<div class='col-33 tablet-25 desktop-20' id='HomePageBtn1'><button "
      "onclick='location.href=\"KelvoSch:HomeListClick(1,1)\"' class='button button-raised "
      "button-large text-color-black ' style='height: 120px;margin-top: 10px;border-radius: "
      "15px;background-color:#ffffff'><img src='../svg/presentation.svg' style='width: "
      "64px;height: 64px;margin-top: 8px'><div style='margin-top: -18px;font-weight: "
      "bold;'>کلاس آنلاین</div></button><div id='BgOnlineClass' style='height: "
      "0px;'></div></div>"
      "</div></div><br>";
  EXPECT_EQ(CreateHome(Teacher(), tiles), expected);
}

TEST(CreateHome, SubtitleFollowsTheRole) {
  struct Case {
    int role;
    std::string subtitle;
  };
  const Case cases[] = {
      {1, "کلاس: <label  id='ClassOrStdName'>7A</label></div>"},
      {4, "کلاس: <label  id='ClassOrStdName'>7A</label></div>"},
      {2, "دانش آموز: <label  id='ClassOrStdName'>unused</label></div>"},
      {3, "font-weight:bold' ></label></div>"},
      {5, "font-weight:bold' ></label></div>"},
  };
  for (const auto& c : cases) {
    THomeProfile p = Teacher();
    p.role = c.role;
    EXPECT_NE(CreateHome(p, {}).find(c.subtitle), std::string::npos) << "role " << c.role;
  }
}

TEST(CreateHome, FullGridCarriesEveryTileAndBadgeAnchor) {
  const std::string html = CreateHome(Teacher(), HomeTiles());
  EXPECT_NE(html.find("KelvoSch:HomeListClick(12,13)"), std::string::npos);
  EXPECT_NE(html.find("KelvoSch:HomeListClick(0,2)"), std::string::npos);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_NE(html.find("<div id='" + std::string(BadgeFieldName(n)) + "'"), std::string::npos);
  }
  // The chat badge belongs to the tab bar, not to a tile.
  EXPECT_EQ(html.find("BgMessage"), std::string::npos);
  EXPECT_TRUE(QuotesBalanced(html));
}

TEST(CreateHome, ServerTextCannotLeaveItsPlace) {
  THomeProfile p = Teacher();
  p.UserSname = "<img src=x onerror=alert(1)>";
  p.schlName = "a\"b";
  p.picture = "x' onerror='alert(1)";
  const std::string html = CreateHome(p, HomeTiles());
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  EXPECT_EQ(html.find("x' onerror"), std::string::npos);
  EXPECT_TRUE(QuotesBalanced(html));
}

}  // namespace
}  // namespace kelvo
