/*
 * Keeps the form's stack of place codes and runs the back step on it. Features push codes, either
 * directly or through the page's StackPush command. A back step first asks the page through
 * BackFunk() whether it handles the step itself; if not, it removes the place recorded when the
 * step began, runs that code's back action and then, unless told to skip, the action of the code
 * now beneath it. While one step waits for the page, steps from code queue behind it and presses
 * from the user are dropped. Confirm-dialog answers are passed by index to the callbacks features
 * registered.
 */
#include "app/Navigation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>

#include "app/MainForm.h"
#include "web/FrameWork7Functions.h"
#include "web/PageElements.h"

namespace kelvo {

// Prints the codes from bottom to top, so a stack holding 0, 1 and 2 prints as "[0, 1, 2]".
std::ostream& operator<<(std::ostream& out, const TPlaceStack& stack) {
  out << '[';
  for (std::size_t i = 0; i < stack.size(); ++i) out << (i ? ", " : "") << stack.Codes()[i];
  return out << ']';
}

bool PageAnswerIsTrue(const std::string& answer) {
  std::string lower = answer;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the lowered copy is compared with "true", so "TRUE" and "True" count; the number is read
  // from the answer as given.
  if (lower == "true") return true;
  long long value = 0;
  const char* end = answer.data() + answer.size();
  auto [ptr, ec] = std::from_chars(answer.data(), end, value);
  // from_chars must consume the whole text: "1" and "-3" are true, "0" is false, "1x" stops before
  // the x and is false, and an empty text, a leading space, a plus sign or an out-of-range number
  // all fail and read as false.
  return ec == std::errc() && ptr == end && value != 0;
}

TNavigation::TNavigation(TMainForm& form) : form_(form) {
  // The shell's own back actions go in before any feature adds its own, so a feature that sets one
  // of these codes later replaces the shell's entry.
  AddShellActions();
  RegisterCommands();
  form_.BackKeyRules = [this] { BackKey(); };
}

void TNavigation::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("StackPush", this, &TNavigation::StackPush);
  c.Register("FirstPageStackPush", this, &TNavigation::FirstPageStackPush);
  // The page sends it from its back arrow and buttons: a press of the user.
  c.Register("BackFunc", this, &TNavigation::BackPress);
  c.Register("CancelRequest", this, &TNavigation::CancelRequest);
  c.Register("VirtualKeyboardShownStack", this, &TNavigation::VirtualKeyboardShownStack);
  c.Register("KeyPadClosed", this, &TNavigation::KeyPadClosed);
  c.Register("DilogKeyPeress", this, &TNavigation::DilogKeyPeress);
  c.Register("DilogCancelKeyPeress", this, &TNavigation::DilogCancelKeyPeress);
}

// The shell's own places; every feature adds the places it pushes.
void TNavigation::AddShellActions() {
  TFunctions& f = form_.Functions;
  // The registry and webinar places share one action; Skip means no new-top action runs after the
  // popup closes.
  SetBackAction(
      {kPlaceRegistry, kPlaceWebinar}, [&f](const BackStep&) { f.ClosePopUp("KelvoRegistry"); },
      NewTop::Skip);
  SetClosesPopup({kPlaceOtherPanelPopup}, "panel-popup");
  SetClosesPopup({kPlaceOtherFirstTabPopup}, kFirstTabPopup);
  SetClosesPopup({kPlaceOtherEditPopup}, "edit-popup");
  // The desktop has no on-screen keyboard to hide; the chat's typing area
  // shrinks back when the keypad closed over it.
  SetBackAction(
      {kPlaceKeypad},
      [this, &f](const BackStep& step) {
        form_.KeyboardHide();
        if (step.newTop == kPlaceConversation) f.Setheight("messagekeyboard", "1");
      },
      NewTop::Skip);
}

void TNavigation::SetBackAction(std::initializer_list<int> codes, BackAction action,
                                NewTop newTop) {
  // Each listed code gets its own copy of the action, and assigning replaces any earlier entry, so
  // the last feature to set a code wins.
  for (int code : codes) backActions_[code] = Entry{action, newTop};
}

void TNavigation::SetNewTopAction(int code, BackAction action) {
  newTopActions_[code] = std::move(action);
}

void TNavigation::SetConfirmAction(int index, ConfirmAction onYes, ConfirmAction onNo) {
  confirmActions_[index] = {std::move(onYes), std::move(onNo)};
}

void TNavigation::SetClosesPopup(std::initializer_list<int> codes, const std::string& popup) {
  TFunctions& f = form_.Functions;
  // The popup name is captured by value so it outlives the caller's argument; f refers into the
  // form.
  SetBackAction(codes, [&f, popup](const BackStep&) { f.ClosePopUp(popup); });
}

void TNavigation::SetClosesSheet(std::initializer_list<int> codes, const std::string& selector) {
  TFunctions& f = form_.Functions;
  SetBackAction(codes, [&f, selector](const BackStep&) { CloseSheet(f, selector); });
}

std::vector<int>& TNavigation::Codes() {
  // Mutable access through the friendship with TPlaceStack, whose public side is read-only.
  return form_.Stack.codes_;
}

int TNavigation::Top() const {
  return form_.Stack.empty() ? kPlaceFirstPage : form_.Stack.back();
}

void TNavigation::StackPush(int num) {
  Codes().push_back(num);
}

void TNavigation::PushUnlessOnTop(int num) {
  // A second "keyboard shown" while the keypad is on top leaves [0, 1, 2, 1000] as it is; [0, 1,
  // 2] gets 1000.
  if (form_.Stack.empty() || form_.Stack.back() != num) StackPush(num);
}

void TNavigation::FirstPageStackPush() {
  // On an empty stack the main page goes below the first page, so [] becomes [1, 0]; otherwise
  // only 0 is pushed.
  if (form_.Stack.empty()) StackPush(kPlaceMainPage);
  StackPush(kPlaceFirstPage);
}

void TNavigation::EnterFirstPage() {
  ResetStack({kPlaceFirstPage});
}

void TNavigation::EnterMainPage() {
  ResetStack({kPlaceFirstPage, kPlaceMainPage});
}

void TNavigation::ReturnToSchool() {
  // Another tab: whatever the user waited for belongs to what was left.
  form_.Requester.AbandonWaiting();
  std::vector<int>& codes = Codes();
  // Searching from the top keeps the highest school entry: erasing from its base() removes
  // everything above it, so [0, 1, 2, 5, 11] becomes [0, 1, 2].
  const auto school = std::find(codes.rbegin(), codes.rend(), kPlaceSchool);
  if (school == codes.rend()) {
    ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool});
    return;
  }
  codes.erase(school.base(), codes.end());
}

void TNavigation::ResetStack(std::vector<int> codes) {
  Codes() = std::move(codes);
}

bool TNavigation::BackAllowed() const {
  // At least two codes are needed, so the root is never popped; an unset HoldsBackStep or
  // HoldsBackKey counts as not holding.
  return form_.Stack.size() > 1 && !(HoldsBackStep && HoldsBackStep()) && !KeyHeld();
}

void TNavigation::BackFunc() {
  // BackAllowed is not checked for a queued step until it actually begins.
  if (pending_) {
    ++queuedSteps_;
    return;
  }
  BeginStep();
}

void TNavigation::BackPress() {
  // Leaving a screen gives up what it waits for: its answer must not draw
  // over the screen the user goes back to.
  form_.Requester.AbandonWaiting();
  // The wait is given up even when the press itself is dropped.
  if (!pending_) BeginStep();
}

void TNavigation::BeginStep() {
  // A step that is not allowed is neither remembered nor queued.
  if (!BackAllowed()) return;
  // The page answers later, and places may be opened or left meanwhile: the
  // step remembers which place it is about to leave.
  const PendingStep step{Top(), form_.Stack.size() - 1};
  pending_ = step;
  // The callback holds a weak copy and not this object's token, so once the navigation is
  // destroyed alive_ goes with it and a late answer is ignored.
  std::weak_ptr<bool> alive = alive_;
  form_.Bridge.CallPage("BackFunk()", [this, alive, step](const std::string& answer) {
    if (alive.expired()) return;
    StepAnswered(step, PageAnswerIsTrue(answer));
  });
}

void TNavigation::StepAnswered(const PendingStep& step, bool pageHandledIt) {
  // Clearing pending_ before FinishBack lets a back action that calls BackFunc or BackPress start
  // a new step at once instead of queueing or being dropped; the !pending_ check below then holds
  // the queued step back behind it.
  pending_.reset();
  if (!pageHandledIt) FinishBack(step);
  // One queued step starts per answer, whether or not the page handled the previous one; the rest
  // follow as later answers arrive.
  if (queuedSteps_ > 0 && !pending_) {
    --queuedSteps_;
    BeginStep();
  }
}

void TNavigation::FinishBack(const PendingStep& pending) {
  std::vector<int>& codes = Codes();
  // Left already, or never to be popped: the root.
  if (pending.depth == 0 || pending.depth >= codes.size() || codes[pending.depth] != pending.code)
    return;
  BackStep step;
  step.popped = pending.code;
  step.depth = pending.depth;
  codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(pending.depth));
  step.newTop = codes[pending.depth - 1];
  // Set before the actions run, so they can read it.
  PreCurentPlace = step.newTop;

  NewTop newTop = NewTop::Check;
  if (auto it = backActions_.find(step.popped); it != backActions_.end()) {
    newTop = it->second.newTop;
    // An entry with an empty action still applies its NewTop setting.
    if (it->second.action) it->second.action(step);
  }
  if (newTop == NewTop::Skip) return;
  if (auto it = newTopActions_.find(step.newTop); it != newTopActions_.end() && it->second)
    it->second(step);
}

void TNavigation::LeaveUncovered(const BackStep& step) {
  std::vector<int>& codes = Codes();
  const std::size_t at = step.depth - 1;
  // The uncovered code sits at depth − 1 after the pop: popping 52 from [0, 1, 2, 5, 52] leaves
  // newTop 5 at index 3, which is then erased, leaving [0, 1, 2]. Index 0 and a code that has
  // since changed are left alone.
  if (step.depth == 0 || at == 0 || at >= codes.size() || codes[at] != step.newTop) return;
  codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(at));
}

void TNavigation::VirtualKeyboardShownStack() {
  PushUnlessOnTop(kPlaceKeypad);
}

void TNavigation::KeyPadClosed() {
  // This is a step from code, so it queues behind a waiting step rather than being dropped.
  if (Top() == kPlaceKeypad) BackFunc();
}

bool TNavigation::FormKeyUp(int key) {
  // Other keys return false so the caller can handle them.
  if (key != kBackKeyCode) return false;
  BackKey();
  return true;
}

bool TNavigation::AtRootPlace() const {
  const int top = Top();
  return top == kPlaceFirstPage || top == kPlaceMainPage || top == kPlaceSchool;
}

void TNavigation::BackKey() {
  // A held key does nothing at all, not even cancel a wait.
  if (KeyHeld()) return;
  // A pending server wait takes precedence over the normal back action.
  if (form_.Requester.Waiting()) {
    CancelRequest();
    return;
  }
  const int top = Top();
  // Only the first and main pages exit; at the school place the press pops the school, whose back
  // action redraws the work-mode page.
  if (top == kPlaceFirstPage || top == kPlaceMainPage) {
    form_.ExitOnBackKey();
    return;
  }
  BackPress();
}

void TNavigation::CancelRequest() {
  form_.Requester.AbandonWaiting();
  // The school's home screen and the pages before it stay: a tile's wait
  // given up leaves the user where the tile was.
  if (!AtRootPlace()) BackPress();
}

void TNavigation::DilogKeyPeress(int index, const std::string& date) {
  auto it = confirmActions_.find(index);
  // An unknown index or an unset callback does nothing; the date text is passed on unchanged.
  if (it != confirmActions_.end() && it->second.first) it->second.first(date);
}

void TNavigation::DilogCancelKeyPeress(int index, const std::string& date) {
  auto it = confirmActions_.find(index);
  if (it != confirmActions_.end() && it->second.second) it->second.second(date);
}

}  // namespace kelvo
