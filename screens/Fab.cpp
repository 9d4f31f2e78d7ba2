#include "screens/Fab.h"

#include <string_view>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "screens/Roles.h"
#include "screens/Segments.h"
#include "util/Log.h"
#include "web/PageCommand.h"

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
  const std::string click = OnClickCommand("FabClick", {AIndex, istr});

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

// ---- page handler ----

TFabs::TFabs(TMainForm& form, TNavigation& navigation, TSegments& segments)
    : form_(form), navigation_(navigation), segments_(segments) {
  form.Commands().Register("FabClick", this, &TFabs::FabClick);
  AddBackActions();
}

// The forms the buttons open may belong to sections not built yet; leaving
// one closes its popup and redraws the list it was opened from. The homework
// form's place is the homework feature's own.
void TFabs::AddBackActions() {
  TNavigation& n = navigation_;
  n.SetClosesPopup(
      {kPlacePaymentHistory, kPlaceAnnouncementNew, kPlaceAdviceTickets, kPlaceOnlineClassEdit},
      "edit-popup");
  n.SetBackAction({kPlaceNotRegistered},
                  [this](const BackStep&) { form_.Sections.Run("DrowSalTList"); });
}

void TFabs::OpenInEditPopup(int place, const std::string& title) {
  navigation_.StackPush(place);
  form_.Functions.SimpleJsRun(title, "edit-popup-title");
}

void TFabs::FabClick(int AIndex, int Msg) {
  // The role in effect decides, whatever the button was drawn for.
  (void)AIndex;
  const int role = form_.CurentUser;
  form_.FileNameTemp.clear();
  TSectionCalls& s = form_.Sections;
  switch (Msg) {
    case kFabContacts:
      segments_.SegmentActivChange(role, 1, 1);
      return;
    case kFabAdd:
      if (role == kTeacher) {
        navigation_.StackPush(kPlaceHomeworkNew);
        s.Run("DrowNewHomework");
      } else if (role == kParent) {
        navigation_.StackPush(kPlacePaymentHistory);
        s.Run("FinancePaymentStdHistoryDrow");
      } else if (role == kManager) {
        navigation_.StackPush(kPlaceAnnouncementNew);
        s.Run("CreateNewEvent");
      }
      return;
    case kFabSecondary:
      if (role == kTeacher) {
        s.Run("ExamFirstPageDrow", {"-1"});
      } else if (role == kParent) {
        navigation_.StackPush(kPlaceNotRegistered);
        s.Run("DrowSalStdTList");
      } else if (role == kManager) {
        s.Run("ConsentLetterNewOrEdite", {"0"});
      }
      return;
    case kFabAdvice:
      OpenInEditPopup(kPlaceAdviceTickets, "مشاوره");
      s.Run("AdvieTicketsDrow");
      return;
    case kFabOnlineClass:
      OpenInEditPopup(kPlaceOnlineClassEdit, "ایجاد کلاس آنلاین");
      s.Run("OnlineClassTeacherslist", {"-1"});
      return;
    case kFabOnlineStatus:
      s.Run("OnlineClassesStatusUrlGet");
      return;
    default:
      LogError("FabClick", "no button " + std::to_string(Msg));
  }
}

}  // namespace kelvo
