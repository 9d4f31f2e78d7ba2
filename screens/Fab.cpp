/*
 * Draws the floating action buttons for each role and button kind, and handles the FabClick
 * command they send. SetFab builds markup whose click sends FabClick with the role and the button
 * kind. A combination it does not cover yields an empty string, so no button is drawn. TFabs
 * registers the handler and its back rules when constructed. On a click it picks the work by the
 * form's current role, pushes the form's place onto the navigation stack when it has one, and runs
 * the section that draws the form.
 */
#include "screens/Fab.h"

#include <string_view>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "screens/Roles.h"
#include "screens/Segments.h"
#include "util/Log.h"
#include "web/Markup.h"

namespace kelvo {

namespace {

// EditPopup marks the link to open the .edit-popup element alongside the command.
enum class FabOpens { Nothing, EditPopup };

// One floating button: where it stands, what it shows, what it is called for
// a screen reader, whether it opens the forms' popup as it sends FabClick.
Html Fab(std::string_view place, const Html& face, std::string_view name, const Action& click,
         FabOpens opens) {
  Element link("a");
  // The anchor has no href, so the button role and the label give it a name and a kind for
  // assistive tools.
  link.Class("link kv-fab-link").Attr("role", "button").Attr("aria-label", name).On("click", click);
  if (opens == FabOpens::EditPopup) link.Class("popup-open").Attr("data-popup", ".edit-popup");
  // The place is an extra class on one shared wrapper, so the same code serves the left, right and
  // centred buttons.
  return Element("div").Class("fab kv-fab").Class(place).Child(link.Child(face));
}

Html FabIcon(std::string_view ligature) {
  // The ligature text renders the icon, and it is hidden from screen readers because the link
  // already carries the name.
  return Element("i").Class("material-icons kv-fab-icon").Attr("aria-hidden", "true").Add(ligature);
}

constexpr std::string_view kAddName = "افزودن";

}  // namespace

std::string AdviceFabFor(int role) {
  // Only parents and students get the advice button; AdviceFabFor(kTeacher) returns an empty
  // string.
  return role == kParent || role == kStudent ? SetFab(role, kFabAdvice) : "";
}

std::string SetFab(int AIndex, int istr) {
  // Both numbers ride in the command, though FabClick uses only the kind.
  const Action click = Action::Command("FabClick", {AIndex, istr});
  const Html add = FabIcon("add");
  switch (istr) {
    case kFabContacts:
      // Above the chat tab's bar.
      return Fab("fab-left-bottom kv-fab-raised", add, "گفتگوی جدید", click, FabOpens::Nothing)
          .Str();
    case kFabAdvice:
      return Fab("fab-left-bottom", FabIcon("headset_mic"), "درخواست مشاوره", click,
                 FabOpens::EditPopup)
          .Str();
    case kFabOnlineClass:
      return Fab("fab-left-bottom", add, kAddName, click, FabOpens::EditPopup).Str();
    case kFabOnlineStatus:
      return Fab("fab-right-bottom", FabIcon("assessment"), "وضعیت کلاس ها", click,
                 FabOpens::Nothing)
          .Str();
    // Teachers and managers get a plus button opening the popup. Parents get a centred text button
    // for their payment history, and other roles get none.
    case kFabAdd:
      if (AIndex == kTeacher || AIndex == kManager)
        return Fab("fab-left-bottom", add, kAddName, click, FabOpens::EditPopup).Str();
      if (AIndex == kParent)
        return Fab("fab-extended fab-center-bottom",
                   Element("div").Class("fab-text").Add("تاریخچه پرداخت"), "تاریخچه پرداخت", click,
                   FabOpens::EditPopup)
            .Str();
      return {};
    // Only the manager's secondary button opens the popup; the teacher's and parent's do not.
    case kFabSecondary:
      if (AIndex == kManager)
        return Fab("fab-left-bottom", add, kAddName, click, FabOpens::EditPopup).Str();
      if (AIndex == kTeacher || AIndex == kParent)
        return Fab("fab-left-bottom", add, kAddName, click, FabOpens::Nothing).Str();
      return {};
    default:
      return {};
  }
}

// ---- page handler ----

TFabs::TFabs(const TFeatureShell& shell, TSegments& segments)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files), segments_(segments) {
  // Registering here makes the handler live as soon as the feature is added.
  form_.Commands().Register("FabClick", this, &TFabs::FabClick);
  AddBackActions();
}

// The forms the buttons open may belong to sections not built yet; leaving
// one closes its popup and redraws the list it was opened from. The homework
// form's place is the homework feature's own.
void TFabs::AddBackActions() {
  TNavigation& n = navigation_;
  // Leaving any of these four places closes the edit popup.
  n.SetClosesPopup(
      {kPlacePaymentHistory, kPlaceAnnouncementNew, kPlaceAdviceTickets, kPlaceOnlineClassEdit},
      "edit-popup");
  // Backing out of the not-registered list redraws the list drawn by DrowSalTList.
  n.SetBackAction({kPlaceNotRegistered},
                  [this](const BackStep&) { form_.Sections.Run("DrowSalTList"); });
}

void TFabs::OpenInEditPopup(int place, const std::string& title) {
  // Both places this is called with are in the closes-popup list above, so backing out closes the
  // popup again.
  navigation_.StackPush(place);
  form_.Functions.SimpleJsRun(title, "edit-popup-title");
}

void TFabs::FabClick(int AIndex, int Msg) {
  // The role in effect decides, whatever the button was drawn for.
  (void)AIndex;
  const int role = form_.CurentUser;
  // Every click starts with no pending file name left over from an earlier form.
  files_.FileNameTemp.clear();
  TSectionCalls& s = form_.Sections;
  switch (Msg) {
    case kFabContacts:
      segments_.SegmentActivChange(role, 1, 1);
      return;
    case kFabAdd:
      // A parent pushes the payment history place, which closes the popup on back. A student
      // matches no branch, and nothing happens.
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
        // The teacher's exam page and the manager's consent letter push no place here.
        s.Run("ExamFirstPageDrow", {"-1"});
      } else if (role == kParent) {
        // This place's back action redraws DrowSalTList.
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
      // The status button pushes no place.
      s.Run("OnlineClassesStatusUrlGet");
      return;
    default:
      // An unknown kind is only logged, and nothing is drawn.
      LogError("FabClick", "no button " + std::to_string(Msg));
  }
}

}  // namespace kelvo
