#pragma once
// The home screen and the shared pieces around it (selection, side panel,
// floating buttons, contact segments, badges), built and wired together.

namespace kelvo {

class TMainForm;
class TNavigation;

void AddHomeScreens(TMainForm& form, TNavigation& navigation);

}  // namespace kelvo
