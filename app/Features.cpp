/*
 * Builds every feature on the form in a fixed order. Each AddFeature call constructs one feature
 * with the form, plus navigation where the feature takes it. The navigation reference that
 * AddFeature returns is kept and handed on to the later features that need it.
 */
#include "app/Features.h"

#include "app/Clipboard.h"
#include "app/FileTransfer.h"
#include "app/LocalTime.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Session.h"
#include "classwork/Announcements.h"
#include "classwork/Homework.h"
#include "messaging/Chat.h"
#include "messaging/Polling.h"
#include "screens/AccountPanels.h"
#include "screens/HomeScreens.h"
#include "screens/Membership.h"
#include "screens/Registration.h"
#include "screens/Support.h"

namespace kelvo {

void CreateFeatures(TMainForm& form) {
  // One line per feature, e.g. form.AddFeature<TSession>(form);
  // Navigation first: other features add their places to its tables.
  auto& navigation = form.AddFeature<TNavigation>(form);
  form.AddFeature<TSession>(form, navigation);
  form.AddFeature<TLocalTime>(form);
  form.AddFeature<TClipboard>(form);
  form.AddFeature<TFileTransfer>(form);
  // AddHomeScreens and AddAccountPanels take the form, and AddHomeScreens the navigation as well,
  // in place of single AddFeature lines.
  AddHomeScreens(form, navigation);
  AddAccountPanels(form);
  form.AddFeature<THomework>(form);
  form.AddFeature<TAnnouncements>(form, navigation);
  form.AddFeature<TChat>(form);
  form.AddFeature<TMessagePolling>(form);
  form.AddFeature<TRegistration>(form);
  form.AddFeature<TMembership>(form);
  form.AddFeature<TSupport>(form);
}

}  // namespace kelvo
