#include "app/Navigation.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/MainForm.h"
#include "web/FrameWork7Functions.h"

namespace kelvo {

namespace {

// Places whose back step only closes one popup of the page.
struct PopupPlaces {
  std::initializer_list<int> codes;
  const char* popup;
};
const PopupPlaces kPopupPlaces[] = {
    {{11, 14, 17, 18, 22, 23, 601, 700}, "FirstTab-popup"},
    {{16}, "Azmon-popup"},
    {{21, 52, 41, 42, 43}, "panel-popup"},
    {{44}, "poshtibanimap"},
    {{141}, "Grade-popup"},
    {{153, 171, 182, 191, 201, 202, 221, 231, 531, 701, 802}, "edit-popup"},
    {{760}, "edit1-popup"},
};

// Places whose back step only closes one sheet.
struct SheetPlaces {
  std::initializer_list<int> codes;
  const char* selector;
};
const SheetPlaces kSheetPlaces[] = {
    {{131, 132}, ".sheetMap"},
    {{183}, ".ActionSheet"},
    {{702}, "#OnlClssIdSheet"},
    {{750}, "#SOnlClssSheet"},
};

}  // namespace

bool PageAnswerIsTrue(const std::string& answer) {
  std::string lower = answer;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true") return true;
  long long value = 0;
  const char* end = answer.data() + answer.size();
  auto [ptr, ec] = std::from_chars(answer.data(), end, value);
  return ec == std::errc() && ptr == end && value != 0;
}

TNavigation::TNavigation(TMainForm& form) : form_(form) {
  AddShellActions();
  RegisterCommands();
  form_.BackKeyRules = [this] { BackKey(); };
}

void TNavigation::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("StackPush", this, &TNavigation::StackPush);
  c.Register("FirstPageStackPush", this, &TNavigation::FirstPageStackPush);
  c.Register("BackFunc", this, &TNavigation::BackFunc);
  c.Register("VirtualKeyboardShownStack", this, &TNavigation::VirtualKeyboardShownStack);
  c.Register("KeyPadClosed", this, &TNavigation::KeyPadClosed);
  c.Register("DilogKeyPeress", this, &TNavigation::DilogKeyPeress);
  c.Register("DilogCancelKeyPeress", this, &TNavigation::DilogCancelKeyPeress);
}

void TNavigation::AddShellActions() {
  TFunctions& f = form_.Functions;
  for (const auto& places : kPopupPlaces) {
    const std::string popup = places.popup;
    SetBackAction(places.codes, [&f, popup](const BackStep&) { f.ClosePopUp(popup); });
  }
  for (const auto& places : kSheetPlaces) {
    const std::string selector = places.selector;
    SetBackAction(places.codes, [&f, selector](const BackStep&) { CloseSheet(f, selector); });
  }
  // Closing the side panel also leaves the place it was opened over.
  const auto leaveRightPanel = [this, &f](const BackStep&) {
    f.ClosePanel("panel-right");
    PopKeepingRoot();
  };
  SetBackAction({kPlaceRightPanel}, leaveRightPanel);
  SetNewTopAction(kPlaceRightPanel, leaveRightPanel);
  SetBackAction({12, 15, 20}, [this, &f](const BackStep&) {
    f.ClosePopUp("FirstTab-popup");
    if (form_.TmpMemTable.Active()) {
      form_.TmpMemTable.EmptyDataSet();
      form_.TmpMemTable.SetFiltered(false);
    }
  });
  SetBackAction({13}, [this, &f](const BackStep&) {
    f.ClosePopUp("servis-popup");
    form_.PosRefreshTimer.SetEnabled(false);
    CallPage("mapfabclick");
  });
  SetBackAction({19}, [this, &f](const BackStep&) {
    const bool teacherOrManager = form_.CurentUser == 1 || form_.CurentUser == 4;
    f.ClosePopUp(teacherOrManager ? "FirstTab-popup" : "edit-popup");
  });
  // The chat list lives in tab 3, which the home screen draws.
  SetBackAction({31}, [this](const BackStep&) {
    form_.Sections.Run("TabPageClick", {"3"});
    form_.Functions.CallPage(PageCallText("TabBack", {Quoted("#tab-3"), Quoted(".T3Butn")}));
  });
  SetBackAction({53}, [this, &f](const BackStep&) {
    form_.Sections.Run("SurveyCheckOptional", {"1"});
    f.ClosePopUp("panel-popup");
  });
  SetBackAction({32}, [this, &f](const BackStep&) {
    CallPage("ClearMessages");
    f.ClosePopUp("my-popup");
  });
  SetBackAction(
      {51},
      [&f](const BackStep&) {
        f.ClosePopUp("panel-popup");
        f.AddOrRemoveClass(true, ".display-none", "panel-popup-toolbar");
      },
      NewTop::Skip);
  SetBackAction({161, 162, 163, 166}, [this, &f](const BackStep&) {
    f.ClosePopUp("AzmonIn");
    form_.ExamTimer.SetEnabled(false);
    f.AddOrRemoveClass(true, "display-none", "ExmDownloadBtn");
    f.AddOrRemoveClass(true, "display-none", "PaskNameBtn");
  });
  SetBackAction(
      {800, 803}, [&f](const BackStep&) { f.ClosePopUp("KelvoRegistry"); }, NewTop::Skip);
  // The desktop has no on-screen keyboard to hide; the chat's typing area
  // shrinks back when the keypad closed over it.
  SetBackAction(
      {kPlaceKeypad},
      [this, &f](const BackStep& step) {
        form_.KeyboardHide();
        if (step.newTop == 32) f.Setheight("messagekeyboard", "1");
      },
      NewTop::Skip);
}

void TNavigation::SetBackAction(std::initializer_list<int> codes, BackAction action,
                                NewTop newTop) {
  for (int code : codes) backActions_[code] = Entry{action, newTop};
}

void TNavigation::SetNewTopAction(int code, BackAction action) {
  newTopActions_[code] = std::move(action);
}

void TNavigation::SetConfirmAction(int index, ConfirmAction onYes, ConfirmAction onNo) {
  confirmActions_[index] = {std::move(onYes), std::move(onNo)};
}

int TNavigation::Top() const {
  return form_.Stack.empty() ? kPlaceFirstPage : form_.Stack.back();
}

void TNavigation::StackPush(int num) {
  form_.Stack.push_back(num);
}

void TNavigation::FirstPageStackPush() {
  if (form_.Stack.empty()) form_.Stack.push_back(kPlaceMainPage);
  form_.Stack.push_back(kPlaceFirstPage);
}

bool TNavigation::PopKeepingRoot() {
  if (form_.Stack.size() <= 1) return false;
  form_.Stack.pop_back();
  return true;
}

bool TNavigation::BackAllowed() const {
  return form_.Stack.size() > 1 && !form_.UploadTimer.Enabled() && !ExamHoldsBack();
}

void TNavigation::BackFunc() {
  if (backPending_ || !BackAllowed()) return;
  // The page answers later; presses until then are dropped so that one press
  // never closes two places.
  backPending_ = true;
  std::weak_ptr<bool> alive = alive_;
  form_.Bridge.CallPage("BackFunk()", [this, alive](const std::string& answer) {
    if (alive.expired()) return;
    backPending_ = false;
    if (!PageAnswerIsTrue(answer)) FinishBack();
  });
}

void TNavigation::FinishBack() {
  // The stack may have changed while the page was answering.
  if (form_.Stack.size() <= 1) return;
  BackStep step;
  step.popped = form_.Stack.back();
  form_.Stack.pop_back();
  step.newTop = Top();
  PreCurentPlace = step.newTop;

  NewTop newTop = NewTop::Check;
  if (auto it = backActions_.find(step.popped); it != backActions_.end()) {
    newTop = it->second.newTop;
    if (it->second.action) it->second.action(step);
  }
  if (newTop == NewTop::Skip) return;
  if (auto it = newTopActions_.find(step.newTop); it != newTopActions_.end() && it->second)
    it->second(step);
}

void TNavigation::VirtualKeyboardShownStack() {
  if (form_.Stack.empty() || form_.Stack.back() != kPlaceKeypad)
    form_.Stack.push_back(kPlaceKeypad);
}

void TNavigation::KeyPadClosed() {
  if (!form_.Stack.empty() && form_.Stack.back() == kPlaceKeypad) BackFunc();
}

bool TNavigation::FormKeyUp(int key) {
  if (key != kBackKeyCode) return false;
  BackKey();
  return true;
}

void TNavigation::BackKey() {
  if (ExamHoldsBack()) return;
  const int top = Top();
  if (top == kPlaceFirstPage || top == kPlaceMainPage) {
    form_.ExitOnBackKey();
    return;
  }
  BackFunc();
}

void TNavigation::DilogKeyPeress(int index, const std::string& date) {
  auto it = confirmActions_.find(index);
  if (it != confirmActions_.end() && it->second.first) it->second.first(date);
}

void TNavigation::DilogCancelKeyPeress(int index, const std::string& date) {
  auto it = confirmActions_.find(index);
  if (it != confirmActions_.end() && it->second.second) it->second.second(date);
}

void TNavigation::CallPage(const std::string& function) {
  form_.Functions.CallPage(PageCallText(function, {}));
}

}  // namespace kelvo
