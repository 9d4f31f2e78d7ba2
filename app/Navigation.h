#pragma once
// Where the user is: a stack of place codes that screens push when they open a
// popup, panel or sheet, and the back step that pops the top code and closes or
// redraws what it stands for. Screens add their own codes to the back-action
// table and their indexes to the confirm-dialog table; nothing here knows them.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Features.h"
#include "app/Places.h"

namespace kelvo {

class TMainForm;

// The system's back key; the window maps Escape and the mouse back button to it.
inline constexpr int kBackKeyCode = 137;

// The form's stack of places. Anyone may read it; only the navigation changes
// it (and the form, which starts it empty and roots it at the first page), so
// that every push passes StackPush and the back step sees what it expects.
class TPlaceStack {
 public:
  bool empty() const { return codes_.empty(); }
  std::size_t size() const { return codes_.size(); }
  // The top code; the stack must not be empty.
  int back() const { return codes_.back(); }
  const std::vector<int>& Codes() const { return codes_; }

  friend bool operator==(const TPlaceStack& stack, const std::vector<int>& codes) {
    return stack.codes_ == codes;
  }
  friend std::ostream& operator<<(std::ostream& out, const TPlaceStack& stack);

 private:
  friend class TNavigation;
  friend class TMainForm;
  std::vector<int> codes_;
};

// What a back action sees: the code being left, the code now on top of it
// and where the left code stood (places opened meanwhile may lie above it).
struct BackStep {
  int popped = 0;
  int newTop = 0;
  std::size_t depth = 0;
};

class TNavigation : public TFeature {
 public:
  using BackAction = std::function<void(const BackStep&)>;
  using ConfirmAction = std::function<void(const std::string& date)>;
  // Whether the new top is looked at after the popped code's action.
  enum class NewTop { Check, Skip };

  // Works on form.Stack, registers the page handlers and takes over the back key.
  explicit TNavigation(TMainForm& form);
  TNavigation(const TNavigation&) = delete;
  TNavigation& operator=(const TNavigation&) = delete;

  // The one way a place is entered.
  void StackPush(int num);
  // For places that may be opened again while open (a second click).
  void PushUnlessOnTop(int num);
  void FirstPageStackPush();
  // A page load replaces every place of the page before it.
  void EnterFirstPage();
  void EnterMainPage();
  // The school part's own level: every place above it is dropped (a tab
  // replaces whatever was open), and a stack that lost the school part gets
  // its root back, so that the way back to the work-mode page always exists.
  void ReturnToSchool();
  // The stack as given: a page's root, or a test's starting point.
  void ResetStack(std::vector<int> codes);
  // The top code; an empty stack reads as the first page, the root.
  int Top() const;

  // The back step from code (after a save, a password or account change, the
  // keypad closing). The page may handle it itself (its BackFunk() answers
  // true); otherwise the place on top when the step began is left and its
  // action run. The last code is never popped. A step asked for while the
  // page has not answered an earlier one runs after it, never instead of it.
  void BackFunc();
  // The back step the user asked for (the page's back arrow and buttons, the
  // back key): dropped while an earlier step waits for the page, so that one
  // press never leaves two places.
  void BackPress();
  bool BackPending() const { return pending_.has_value(); }

  // For a place whose leaving also leaves the place it was opened over (the
  // side panel): drops the place the step uncovered, never the root.
  void LeaveUncovered(const BackStep& step);

  void VirtualKeyboardShownStack();
  void KeyPadClosed();

  // True when key is the back key, which is then always handled.
  bool FormKeyUp(int key);
  // While the user waits for the server, the back key gives the wait up and
  // leaves the screen that waits; at a root place it only gives up.
  void BackKey();
  // The waiting screen's cancel: as the back key.
  void CancelRequest();

  // Answers of the page's confirmation dialog, by dialog index.
  void DilogKeyPeress(int index, const std::string& date);
  void DilogCancelKeyPeress(int index, const std::string& date);

  // Table entries, set by the feature that pushes the place (or opens the
  // dialog); a later call for a code replaces the earlier one.
  void SetBackAction(std::initializer_list<int> codes, BackAction action,
                     NewTop newTop = NewTop::Check);
  // Runs when a back step leaves `code` on top, after the popped code's action.
  void SetNewTopAction(int code, BackAction action);
  void SetConfirmAction(int index, ConfirmAction onYes, ConfirmAction onNo = {});
  // Places whose back step only closes one popup or one sheet.
  void SetClosesPopup(std::initializer_list<int> codes, const std::string& popup);
  void SetClosesSheet(std::initializer_list<int> codes, const std::string& selector);

  // A screen that holds the back key while it is open, true while it does
  // (it shows its own dialog then): neither a step nor a cancel happens.
  std::function<bool()> HoldsBackKey;
  // Work that holds the back step while it runs (an upload in progress).
  std::function<bool()> HoldsBackStep;

  // The code left on top by the last back step.
  int PreCurentPlace = 0;

 private:
  struct Entry {
    BackAction action;
    NewTop newTop = NewTop::Check;
  };
  // The place a step will leave, as it was when the step began.
  struct PendingStep {
    int code = 0;
    std::size_t depth = 0;
  };
  std::vector<int>& Codes();
  bool KeyHeld() const { return HoldsBackKey && HoldsBackKey(); }
  bool AtRootPlace() const;
  bool BackAllowed() const;
  void BeginStep();
  void StepAnswered(const PendingStep& step, bool pageHandledIt);
  void FinishBack(const PendingStep& pending);
  void AddShellActions();
  void RegisterCommands();

  TMainForm& form_;
  std::map<int, Entry> backActions_;
  std::map<int, BackAction> newTopActions_;
  std::map<int, std::pair<ConfirmAction, ConfirmAction>> confirmActions_;
  std::optional<PendingStep> pending_;
  // Steps from code that arrived while the page was answering.
  int queuedSteps_ = 0;
  // The page's answer may arrive after the form is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The page's answer to BackFunk(): "true" in any case or a non-zero number;
// an empty or unreadable answer is false.
bool PageAnswerIsTrue(const std::string& answer);

}  // namespace kelvo
