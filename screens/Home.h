#pragma once
// The home dashboard: the profile card, the grid of section tiles with their
// badge anchors, and the school's permission bits for each section.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

struct THomeTile {
  std::string_view Caption;
  std::string_view src;
  int BgIndex;  // badge number, 0 for none
};

// The tiles in grid order; a tile's index is its position.
std::span<const THomeTile> HomeTiles();
constexpr int kHomeTileCount = 14;

// What the profile card shows of the signed-in user. Text from the server is
// taken as it came; CreateHome escapes it.
struct THomeProfile {
  std::string picture;  // local copy of the user's picture
  std::string UserID;
  std::string UserSname;
  std::string UserLname;
  std::string roleName;
  int role = 0;  // CurentUser
  std::string ClassName;
  std::string StudentName;
  std::string schlName;
  std::string UserLoginCount;
};

std::string CreateHome(const THomeProfile& profile, std::span<const THomeTile> tiles);

// Whether the school has the section of that tile enabled.
bool HomeListPermision(std::int64_t schlPermision, int tile);
// The chat tab needs every bit of 0xfe0000.
bool ChatPermision(std::int64_t schlPermision);

// The refusal toast for a tile the school has not enabled.
std::string SectionNotEnabledText(int tile);

}  // namespace kelvo
