#pragma once
// The account panels that the side panel opens into the shared popup: the
// password change form and the identity tag form. The session and the side
// panel open the popup and keep its place on the stack; this file only draws
// what goes inside.

#include <string>

namespace kelvo {

class TFunctions;
class TMainForm;

// The password form as the page receives it.
std::string ChangePasswordForm();
void CreatePanelChangePassword(TFunctions& functions);

// The tag form showing the tag registered now ("ثبت نشده" when none).
std::string TagPanelForm(const std::string& firstTagId);
void CreatePanelTag(TFunctions& functions, const std::string& firstTagId);

// Registers the panels as sections of the form.
void AddAccountPanels(TMainForm& form);

}  // namespace kelvo
