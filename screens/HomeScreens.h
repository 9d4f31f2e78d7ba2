#pragma once
// The home screen and the shared pieces around it (selection, side panel,
// floating buttons, contact segments, badges), built and wired together.

namespace kelvo {

class TMainForm;

void AddHomeScreens(TMainForm& form);

}  // namespace kelvo
