/*
 * Creates the home screen's features on the form and wires two session sections. TBadges and
 * TSelection are created first because THome and TSidePanel take them, and TSegments is created
 * before TFabs, which takes it.
 */
#include "screens/HomeScreens.h"

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Session.h"
#include "screens/Badges.h"
#include "screens/Fab.h"
#include "screens/Home.h"
#include "screens/Segments.h"
#include "screens/Selection.h"
#include "screens/SidePanel.h"

namespace kelvo {

THomeScreens AddHomeScreens(const TFeatureShell& shell, TSession& session) {
  TMainForm& form = shell.Form;
  auto& badges = form.AddFeature<TBadges>(form);
  auto& selection = form.AddFeature<TSelection>(form);
  form.AddFeature<THome>(shell, selection, badges);
  form.AddFeature<TSidePanel>(shell, selection, session);
  auto& segments = form.AddFeature<TSegments>(shell);
  form.AddFeature<TFabs>(shell, segments);
  // Both sections read an optional first argument as a bool, false when absent.
  form.Sections.Set("CreatePanelLoginDetails", [&session](const TSectionArgs& a) {
    session.CreatePanelLoginDetails(!a.empty() && CommandArgToBool(a[0]));
  });
  form.Sections.Set("PassPagePanelOpen", [&session](const TSectionArgs& a) {
    session.PassPagePanelOpen(!a.empty() && CommandArgToBool(a[0]));
  });
  return {badges, segments};
}

}  // namespace kelvo
