#include "screens/Fab.h"

#include <string_view>

#include "screens/Roles.h"
#include "screens/ScreenText.h"

namespace kelvo {

namespace {


std::string Icon(std::string_view name) {
  return "<i class='material-icons' style='margin-left: -25px;'>" + std::string(name) + "</i>";
}

std::string AddWithPopup(const std::string& click) {
  return "<div class='fab fab-left-bottom ' ><a " + click +
         " class='popup-open' data-popup='.edit-popup'>" + Icon("add") + "</a></div>";
}

}  // namespace

std::string SetFab(int AIndex, int istr) {
  std::string click = "onclick=";
  click += kJsQuote;
  click += "location.href='KelvoSch:FabClick(" + std::to_string(AIndex) + "," +
           std::to_string(istr) + ")'";
  click += kJsQuote;

  switch (istr) {
    case kFabContacts:
      return "<div class='fab fab-left-bottom' style='margin-bottom:35px'><a " + click + ">" +
             Icon("add") + "</a></div>";
    case kFabAdvice:
    case kFabOnlineClass:
      return "<div class='fab fab-left-bottom'><a class='link popup-open' "
             "data-popup='.edit-popup' " +
             click + ">" + Icon(istr == kFabAdvice ? "headset_mic" : "add") + "</a></div>";
    case kFabOnlineStatus:
      return "<div class='fab fab-right-bottom'><a class='link' " + click + ">" +
             Icon("assessment") + "</a></div>";
    case kFabAdd:
      if (AIndex == kTeacher || AIndex == kManager) return AddWithPopup(click);
      if (AIndex == kParent) {
        return "<div class='fab fab-extended fab-center-bottom color-green' ><a " + click +
               " class='popup-open' data-popup='.edit-popup'><div class='fab-text "
               "text-align-center'>تاریخچه پرداخت</div></a></div>";
      }
      return {};
    case kFabSecondary:
      if (AIndex == kManager) return AddWithPopup(click);
      if (AIndex == kTeacher || AIndex == kParent) {
        return "<div class='fab fab-left-bottom ' ><a " + click +
               (AIndex == kTeacher ? " >" : ">") + Icon("add") + "</a></div>";
      }
      return {};
    default:
      return {};
  }
}

}  // namespace kelvo
