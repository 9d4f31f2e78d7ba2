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
  TNavigation& navigation = shell.Navigation;
  auto& badges = form.AddFeature<TBadges>(form);
  auto& selection = form.AddFeature<TSelection>(form);
  form.AddFeature<THome>(form, navigation, selection, badges);
  form.AddFeature<TSidePanel>(form, navigation, selection);
  auto& segments = form.AddFeature<TSegments>(form, navigation);
  form.AddFeature<TFabs>(shell, segments);

  // Pictures of people and schools: the local copy, fetched when missing.
  TFileTransfer& files = shell.Files;
  form.PicIsExist = [&files](const std::string& pic, const std::string& id) {
    return files.PicIsExist(pic, id, "");
  };
  session.PicIsExist = form.PicIsExist;
  form.Sections.Set("CreatePanelLoginDetails", [&session](const TSectionArgs& a) {
    session.CreatePanelLoginDetails(!a.empty() && CommandArgToBool(a[0]));
  });
  form.Sections.Set("PassPagePanelOpen", [&session](const TSectionArgs& a) {
    session.PassPagePanelOpen(!a.empty() && CommandArgToBool(a[0]));
  });
  return {badges, segments};
}

}  // namespace kelvo
