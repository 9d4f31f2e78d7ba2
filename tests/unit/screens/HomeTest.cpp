/*
 * Checks, without a form, the permission masks that enable the home tiles and the chat, the
 * refusal text that names a section, and the HTML that CreateHome builds from a profile and the
 * tile list.
 */
#include <gtest/gtest.h>

#include "screens/Badges.h"
#include "screens/Home.h"
#include "support/PageText.h"
#include "support/SafeMarkup.h"

namespace kelvo {
namespace {


TEST(HomeListPermision, MaskTable) {
  struct Case {
    std::int64_t permission;
    int tile;
    bool enabled;
  };
  // 0xFFFF lacks the pre-registration bit 0x10000, and 0x400 is not the survey bit 0x800. Tile
  // numbers outside the grid, such as 14 and -1, pass.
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
  // 0xfe0000 is the chat mask and every bit of it is needed, so a mask missing 0x20000 is refused,
  // and so is 0x800000 on its own.
  EXPECT_TRUE(ChatPermision(0xfe0000));
  EXPECT_TRUE(ChatPermision(0xffffff));
  EXPECT_FALSE(ChatPermision(0xfe0000 & ~0x20000));
  EXPECT_FALSE(ChatPermision(0x800000));
}

TEST(HomeListPermision, RefusalNamesTheSectionInRedWithArabicYeh) {
  EXPECT_EQ(SectionNotEnabledText(4),
            "قسمت <label class='kv-toast-name'>سرويس</label> براي مدرسه شما فعال نيست");
  EXPECT_EQ(SectionNotEnabledText(13),
            "قسمت <label class='kv-toast-name'>نظر سنجي</label> براي مدرسه شما فعال نيست");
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
  // StudentName holds a marker value, so the role-2 subtitle below proves that this field is the
  // one shown.
  p.StudentName = "unused";
  p.schlName = "School";
  p.UserLoginCount = "12";
  return p;
}

TEST(CreateHome, SubtitleFollowsTheRole) {
  struct Case {
    int role;
    std::string subtitle;
  };
  // Roles 1 and 4 show the class, role 2 shows the student, and roles 3 and 5 show an empty label
  // inside the role block.
  const Case cases[] = {
      {1, "کلاس: <label id=\"ClassOrStdName\">7A</label>"},
      {4, "کلاس: <label id=\"ClassOrStdName\">7A</label>"},
      {2, "دانش آموز: <label id=\"ClassOrStdName\">unused</label>"},
      {3, "<div class=\"kv-home-role\"><label id=\"ClassOrStdName\"></label>"},
      {5, "<div class=\"kv-home-role\"><label id=\"ClassOrStdName\"></label>"},
  };
  for (const auto& c : cases) {
    THomeProfile p = Teacher();
    p.role = c.role;
    EXPECT_NE(CreateHome(p, {}).find(c.subtitle), std::string::npos) << "role " << c.role;
  }
}

TEST(CreateHome, FullGridCarriesEveryTileAndBadgeAnchor) {
  const std::string html = CreateHome(Teacher(), HomeTiles());
  const auto commands = test::CommandsIn(html);
  ASSERT_EQ(commands.size(), static_cast<std::size_t>(kHomeTileCount));
  // Commands come in tile order, and tile 2 sends badge 0, which means it has no badge of its own.
  EXPECT_EQ(commands[13], "HomeListClick(12,13)");
  EXPECT_EQ(commands[2], "HomeListClick(0,2)");
  for (int n = 1; n <= 12; ++n) {
    EXPECT_NE(html.find("id=\"" + std::string(BadgeFieldName(n)) + "\""), std::string::npos);
  }
  // The chat badge belongs to the tab bar, not to a tile.
  EXPECT_EQ(html.find("BgMessage"), std::string::npos);
  EXPECT_NE(html.find("id=\"HomeProfileImg-17\""), std::string::npos);
}

TEST(CreateHome, ServerTextCannotLeaveItsPlace) {
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                // Every text field gets the same value while the role stays 2, and the test
                // requires HostileFaults to report nothing for any value it tries.
                THomeProfile p{v, "17", v, v, v, 2, v, v, v, v};
                return CreateHome(p, HomeTiles());
              }).empty());
}

}  // namespace
}  // namespace kelvo
