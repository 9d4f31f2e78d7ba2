#pragma once
// A row or button of an administration list whose screen shows in the edit
// popup: the popup opens at the tap, and the command then asks for what it
// shows, so the popup slides in while the server answers.

#include "web/Markup.h"

namespace kelvo {

inline Action InEditPopup(const Action& command) {
  return Action::Page("OpenPopUpM", {".edit-popup"}).Then(command);
}

}  // namespace kelvo
