#pragma once
// The home screen and the shared pieces around it (selection, side panel,
// floating buttons, contact segments, badges), built and wired together.

#include "app/Features.h"

namespace kelvo {

class TBadges;
class TSegments;
class TSession;

// The shell's parts that features are given.
struct THomeScreens {
  TBadges& Badges;
  TSegments& Segments;
};

THomeScreens AddHomeScreens(const TFeatureShell& shell, TSession& session);

}  // namespace kelvo
