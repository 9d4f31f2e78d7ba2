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

void AddHomeScreens(TMainForm& form) {
  auto& badges = form.AddFeature<TBadges>(form);
  auto& selection = form.AddFeature<TSelection>(form);
  auto& home = form.AddFeature<THome>(form, selection, badges);
  form.AddFeature<TSidePanel>(form, selection);
  auto& segments = form.AddFeature<TSegments>(form);
  form.AddFeature<TFabs>(form, segments);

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
  if (auto* navigation = form.Feature<TNavigation>()) {
    // The survey reminder opens the survey tile, whichever answer it got.
    const auto surveys = [&home](const std::string&) { home.HomeListClick(14, 13); };
    navigation->SetConfirmAction(53, surveys, surveys);
  }
}

}  // namespace kelvo
