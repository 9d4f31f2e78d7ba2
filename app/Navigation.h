#pragma once
// Where the user is: a stack of place codes that screens push when they open a
// popup, panel or sheet, and the back step that pops the top code and closes or
// redraws what it stands for. Screens add their own codes to the back-action
// table and their indexes to the confirm-dialog table; nothing here knows them.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/Features.h"

namespace kelvo {

class TMainForm;

inline constexpr int kPlaceFirstPage = 0;
inline constexpr int kPlaceMainPage = 1;
inline constexpr int kPlaceSchool = 2;
inline constexpr int kPlaceRightPanel = 5;
inline constexpr int kPlaceKeypad = 1000;
// The system's back key; the window maps Escape and the mouse back button to it.
inline constexpr int kBackKeyCode = 137;

// What a back action sees: the code being left and the code now on top.
struct BackStep {
  int popped = 0;
  int newTop = 0;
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

  void StackPush(int num);
  void FirstPageStackPush();
  // The top code; an empty stack reads as the first page, the root.
  int Top() const;

  // The back step. The page may handle it itself (its BackFunk() answers true);
  // otherwise the top code is popped and its action run. The last code is
  // never popped, and presses while the page has not answered are ignored.
  void BackFunc();
  bool BackPending() const { return backPending_; }

  void VirtualKeyboardShownStack();
  void KeyPadClosed();

  // True when key is the back key, which is then always handled.
  bool FormKeyUp(int key);
  void BackKey();

  // Answers of the page's confirmation dialog, by dialog index.
  void DilogKeyPeress(int index, const std::string& date);
  void DilogCancelKeyPeress(int index, const std::string& date);

  // Table entries; a later call for a code replaces the earlier one.
  void SetBackAction(std::initializer_list<int> codes, BackAction action,
                     NewTop newTop = NewTop::Check);
  // Runs when a back step leaves `code` on top, after the popped code's action.
  void SetNewTopAction(int code, BackAction action);
  void SetConfirmAction(int index, ConfirmAction onYes, ConfirmAction onNo = {});

  // The exam screen fills this: true when it holds the back key (it shows its
  // own dialog then).
  std::function<bool()> ChekExamBack;

  // The code left on top by the last back step.
  int PreCurentPlace = 0;

 private:
  struct Entry {
    BackAction action;
    NewTop newTop = NewTop::Check;
  };
  bool ExamHoldsBack() const { return ChekExamBack && ChekExamBack(); }
  bool BackAllowed() const;
  void FinishBack();
  // Pops unless that would leave the stack empty.
  bool PopKeepingRoot();
  void AddShellActions();
  void RegisterCommands();
  void CallPage(const std::string& function);

  TMainForm& form_;
  std::map<int, Entry> backActions_;
  std::map<int, BackAction> newTopActions_;
  std::map<int, std::pair<ConfirmAction, ConfirmAction>> confirmActions_;
  bool backPending_ = false;
  // The page's answer may arrive after the form is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The page's answer to BackFunk(): "true" in any case or a non-zero number;
// an empty or unreadable answer is false.
bool PageAnswerIsTrue(const std::string& answer);

}  // namespace kelvo
