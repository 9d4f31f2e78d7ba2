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

void AddHomeScreens(TMainForm& form, TNavigation& navigation) {
  auto& badges = form.AddFeature<TBadges>(form);
  auto& selection = form.AddFeature<TSelection>(form);
  form.AddFeature<THome>(form, navigation, selection, badges);
  form.AddFeature<TSidePanel>(form, navigation, selection);
  auto& segments = form.AddFeature<TSegments>(form, navigation);
  form.AddFeature<TFabs>(form, navigation, segments);

  if (auto* files = form.Feature<TFileTransfer>()) {
    // Pictures of people and schools: the local copy, fetched when missing.
    form.PicIsExist = [files](const std::string& pic, const std::string& id) {
      return files->PicIsExist(pic, id, "");
    };
    if (auto* session = form.Feature<TSession>()) session->PicIsExist = form.PicIsExist;
  }
  if (auto* session = form.Feature<TSession>()) {
    form.Sections.Set("CreatePanelLoginDetails", [session](const TSectionArgs& a) {
      session->CreatePanelLoginDetails(!a.empty() && CommandArgToBool(a[0]));
    });
    form.Sections.Set("PassPagePanelOpen", [session](const TSectionArgs& a) {
      session->PassPagePanelOpen(!a.empty() && CommandArgToBool(a[0]));
    });
  }
}

}  // namespace kelvo
