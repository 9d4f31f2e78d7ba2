#pragma once
// The account panels that the side panel opens into the shared popup: the
// password change form. The session opens the popup and keeps its place on
// the stack; this file only draws what goes inside.

#include <string>

namespace kelvo {

class TFunctions;
class TMainForm;

// The password form as the page receives it.
std::string ChangePasswordForm();
void CreatePanelChangePassword(TFunctions& functions);

// Registers the panels as sections of the form.
void AddAccountPanels(TMainForm& form);

}  // namespace kelvo
