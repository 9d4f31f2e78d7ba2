#include "screens/Home.h"

#include <array>

#include "screens/Badges.h"
#include "screens/ScreenText.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

namespace {

constexpr std::array<THomeTile, kHomeTileCount> kTiles = {{
    {"پیش ثبت نام", "../svg/school.svg", 0},
    {"کلاس آنلاین", "../svg/presentation.svg", 1},
    {"برنامه کلاسی", "../svg/Barnameclassi.svg", 0},
    {"حضور غیاب", "../svg/Hozurghiyab.svg", 2},
    {"سرویس", "../svg/location.svg", 3},
    {"نمرات", "../svg/Grad.svg", 4},
    {"تکالیف", "../svg/homework.svg", 5},
    {"آزمون", "../svg/onlinetest.svg", 6},
    {"کارنامه", "../svg/scholarship.svg", 7},
    {"رضایت نامه", "../svg/rezayatname.svg", 8},
    {"موارد انضباطی", "../svg/red-card.svg", 9},
    {"امور مالی", "../svg/Mali.svg", 10},
    {"اطلاعیه", "../svg/event.svg", 11},
    {"نظر سنجی", "../svg/video-chat.svg", 12},
}};

// The bit each tile's section needs; 0 for the tiles that are always open.
constexpr std::array<std::int64_t, kHomeTileCount> kTileMasks = {
    0x10000, 0x1000, 0, 0, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};

// The refusal toast spells the section names with the Arabic yeh, unlike the
// tile captions.
constexpr std::array<std::string_view, kHomeTileCount> kSectionNames = {
    "پيش ثبت نام",   "کلاس آنلاين", "برنامه کلاسي", "حضور غياب", "سرويس",
    "نمرات",         "تکاليف",      "آزمون",        "کارنامه",   "رضايت نامه",
    "موارد انضباطي", "امور مالي",   "اطلاعيه",      "نظر سنجي"};

constexpr std::int64_t kChatMask = 0xfe0000;

constexpr int kTeacher = 1;
constexpr int kParent = 2;
constexpr int kManager = 4;

std::string ProfileCard(const THomeProfile& p) {
  std::string h;
  h += "<div class='row' style='margin-top: -35px;'><div class='col-100 tablet-100 desktop-100 '>"
       "<div class='list media-list no-hairlines ' style='border-radius: 15px; margin-right: "
       "15px;margin-left: 15px; -webkit-box-shadow: inset 0px 0px 17px 6px "
       "rgba(173,171,173,0.14);-moz-box-shadow: inset 0px 0px 17px 6px "
       "rgba(173,171,173,0.14);box-shadow: inset 0px 0px 17px 6px rgba(173,171,173,0.14);'>"
       "<ul><li height='90' style='border-radius: 15px;'><a href='#' class='item-content "
       "text-color-black'><div class='item-media' style='padding-top: 5px;padding-bottom: "
       "5px;padding-right: -5px;'><img src='";
  h += EscapeUserText(p.picture);
  h += "' width='70' style='border-radius: 15px;' id='HomeProfileImg-";
  h += EscapeUserText(p.UserID);
  h += "'/></div>";
  h += "<div class='item-inner'><div class='item-title-row'>"
       "<div class='item-title' style='color:#2351aa;font-weight:bold'>";
  h += EscapeUserText(p.UserSname) + " " + EscapeUserText(p.UserLname);
  h += "<label style='font-size: 15px;'>  (" + EscapeUserText(p.roleName) + ")</label>";
  h += "</div></div><div class='item-subtitle' style='font-size: 14px;color: "
       "#b82e8a;font-weight:bold' >";
  if (p.role == kTeacher || p.role == kManager) {
    h += "کلاس: <label  id='ClassOrStdName'>" + EscapeUserText(p.ClassName);
  } else if (p.role == kParent) {
    h += "دانش آموز: <label  id='ClassOrStdName'>" + EscapeUserText(p.StudentName);
  }
  h += "</label></div>";
  h += "<div class='item-row' style='font-size: 12px;color:#2d862d;font-weight:bold'>"
       "<div class='item-cell'>مدرسه: ";
  h += EscapeUserText(p.schlName);
  h += "</div><div class='item-cell'>امتیاز کلوو: ";
  h += EscapeUserText(p.UserLoginCount);
  h += "</div></div></div></div></a></li></ul></div></div></div>"
       "<div class='block' style='margin-top: -25px;'><div class='row'>";
  return h;
}

std::string TileButton(const THomeTile& tile, int i) {
  const std::string index = std::to_string(i);
  std::string h = "<div class='col-33 tablet-25 desktop-20' id='HomePageBtn" + index + "'>";
  h += "<button onclick=";
  h += kJsQuote;
  h +=
      "location.href='KelvoSch:HomeListClick(" + std::to_string(tile.BgIndex) + "," + index + ")' ";
  h += kJsQuote;
  h += " class='button button-raised button-large text-color-black ' style='height: "
       "120px;margin-top: 10px;border-radius: 15px;background-color:#ffffff'>";
  h += "<img src='" + std::string(tile.src) + "' style='width: 64px;height: 64px;margin-top: 8px'>";
  h += "<div style='margin-top: -18px;font-weight: bold;'>" + std::string(tile.Caption) +
       "</div></button>";
  if (tile.BgIndex != 0) {
    h += "<div id='" + std::string(BadgeFieldName(tile.BgIndex)) + "' style='height: 0px;'></div>";
  }
  h += "</div>";
  return h;
}

}  // namespace

std::span<const THomeTile> HomeTiles() {
  return kTiles;
}

std::string CreateHome(const THomeProfile& profile, std::span<const THomeTile> tiles) {
  std::string h = ProfileCard(profile);
  for (std::size_t i = 0; i < tiles.size(); ++i) h += TileButton(tiles[i], static_cast<int>(i));
  h += "</div></div><br>";
  return h;
}

bool HomeListPermision(std::int64_t schlPermision, int tile) {
  if (tile < 0 || tile >= kHomeTileCount) return true;
  const std::int64_t mask = kTileMasks[tile];
  return (schlPermision & mask) == mask;
}

bool ChatPermision(std::int64_t schlPermision) {
  return (schlPermision & kChatMask) == kChatMask;
}

std::string SectionNotEnabledText(int tile) {
  const std::string_view name =
      tile >= 0 && tile < kHomeTileCount ? kSectionNames[tile] : std::string_view{};
  return "قسمت <label style='color:#ff6666'>" + std::string(name) + "</label>" +
         " براي مدرسه شما فعال نيست";
}

}  // namespace kelvo
