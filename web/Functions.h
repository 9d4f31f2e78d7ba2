#pragma once
// The page command layer: each helper writes one page-call text, a page
// function's name and its arguments, and hands it to the script bridge.
// Any text goes into a Quoted argument as it is, quotes and all: the text
// doubles each double quote itself, and the bridge's comma-text reading gives
// the argument back byte for byte. No caller doubles a quote.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "util/Failure.h"
#include "web/Markup.h"

#include "util/ShellServices.h"
#include "web/ScriptBridge.h"

namespace kelvo {

// One argument of a page-call text: quoted ("value", any text) or bare
// (value: a number or flag, which holds no blank, "," or quote).
struct PageArg {
  std::string text;  // the value itself; quoting happens in PageCallText
  bool quoted = true;
};
inline PageArg Quoted(std::string value) {
  return {std::move(value), true};
}
PageArg Bare(int value);
PageArg Bare(double value);  // shortest round-trip form, "." whatever the locale
inline PageArg Bare(std::string value) {
  return {std::move(value), false};
}
// Page flags: "-1" for true, "0" for false.
inline PageArg Flag(bool value) {
  return {value ? "-1" : "0", false};
}

// name + "(" + args + ")"; firstSeparator goes between the first two
// arguments (", " for the content helpers), "," between the others.
std::string PageCallText(std::string_view name, std::initializer_list<PageArg> args,
                         std::string_view firstSeparator = ",");

class TFunctions {
 public:
  // localFileFolder: the only folder whose files OpenURLorFile may open.
  TFunctions(ScriptBridge& bridge, IShellServices& shell, std::string localFileFolder);

  ScriptBridge& Bridge() { return bridge_; }
  // Hands a page-call text to the bridge; the page's answer is ignored.
  void CallPage(const std::string& pageCallText);

  // Shows (1) or hides (0) the wait; while a page loads the last wish is
  // kept and shown once it has loaded: its functions do not exist before.
  void PreLoader(int Index);
  void SetPageLoading(bool loading);
  // The page's dark style: told at once, and again to every page once it
  // has loaded, since a page starts light.
  void DarkStyle(bool on);
  void Dialog(const std::string& Text);
  // Every screen's toast stands in the middle; the exit warning alone is
  // low, over the tab bar.
  void Toast(const std::string& Text, const std::string& position = "center");
  void ToastWithIcon(const std::string& Text, const std::string& position, int Timeout,
                     const std::string& IconName, const std::string& IconsClass, bool F7Flag);
  void CloseDialog();
  void InfinitPrgressDialog(const std::string& Text);
  void NotificationWithCallbackOnClose(bool CloseBtnFlag, bool CloseOnClickFlag,
                                       const std::string& insubtitle, const std::string& intext);
  void ConfirmDialog(const std::string& Text, int Index, const std::string& date);
  void KelvoCustomDialog(const std::string& DTitle, const std::string& DText,
                         const std::string& OKBName, const std::string& CancelBName,
                         const std::string& OkFuncName, const std::string& CancelFuncName,
                         bool BtnBackGroundColorflag);
  void KelvoCustomDialogbyImgBtn(const std::string& DTitle, const std::string& DText,
                                 const std::string& OKBImgName, const std::string& CancelBImgName,
                                 const std::string& OkFuncName, const std::string& CancelFuncName);
  void ScrollPageTop(const std::string& PlaceId);
  void TimePicker();
  void TimePickerSetValue(const std::string& TimeV);
  void JsRun(const std::string& HParam, const std::string& PlaceId, bool SearchFlag, bool LeftFlag);
  void SimpleJsRun(const std::string& HParam, const std::string& PlaceId);
  void AddTextToDivConcat(const std::string& HParam, const std::string& PlaceId);
  void JsRunSetInputValue(const std::string& HParam, const std::string& PlaceId, bool Num);
  void SearchBar(const std::string& elemnt, const std::string& searchContainer,
                 const std::string& searchIn);
  void SetImage(const std::string& PicName, const std::string& PicId);
  void SetProgressbarValue(const std::string& Pelement, int Val);
  void SetBackGroundColor(const std::string& Color, const std::string& PicId);
  void SetBackgroundImage(const std::string& PicId, const std::string& FileName);
  void Setheight(const std::string& PlaceId, const std::string& height);
  void SetOnclick(const std::string& Id, const std::string& Func, const std::string& FuncVal);
  void SetCheckBoxchecked(bool FlagTrueOrFalse, const std::string& CheckBox);
  void SetDisabled(bool FlagTrueOrFalse, const std::string& PLId);
  void AddOrRemoveClass(bool AddOrRemoveflag, const std::string& ClassName,
                        const std::string& PlaceId);
  void OpenPopUp(const std::string& PopUpName);
  void ClosePopUp(const std::string& PopUpName);
  void ClosePanel(const std::string& PanelName);
  void CreateQrcode(const std::string& PlaceId, int width, int height);
  void SetQrcode(const std::string& Text);

  // Status cards (web/StatusCards.cpp), each replacing the whole content of
  // the element PlaceHolder, its texts shown as text.
  void CardDoesNotExistCreate(const std::string& txt, const std::string& PlaceHolder,
                              const std::string& plusstext);
  // Inside a request's failure case the card says what failed (txt stands
  // for a lost connection) and offers to load again in place: with
  // retry (an Action) when the screen has a command that
  // loads it again, else by sending the failed request again.
  void CardConnectproblemCreate(const std::string& txt, const std::string& PlaceHolder,
                                const Action& retry = Action());

  // The failure the running failure case handles, set by the request helper
  // for as long as the case runs.
  class FailureScope {
   public:
    FailureScope(TFunctions& functions, RequestFailure failure);
    ~FailureScope();
    FailureScope(const FailureScope&) = delete;
    FailureScope& operator=(const FailureScope&) = delete;

   private:
    TFunctions& functions_;
    std::optional<RequestFailure> outer_;
  };
  // connectionText, or what the running failure really was.
  std::string FailureText(std::string_view connectionText) const;
  const std::optional<RequestFailure>& CurrentFailure() const { return failure_; }
  void LoadingCardCreate(const std::string& Title, const std::string& PlaceHolder);

  // Opens an http(s) address, or a file inside the local file folder, with the
  // desktop's default program. Anything else is refused and logged; nothing
  // is shown either way (DisplayError has no effect).
  void OpenURLorFile(const std::string& URL, bool DisplayError = false);

 private:
  void Send(std::string_view name, std::initializer_list<PageArg> args,
            std::string_view firstSeparator = ",");

  ScriptBridge& bridge_;
  IShellServices& shell_;
  std::string localFileFolder_;
  std::optional<RequestFailure> failure_;
  bool pageLoading_ = false;
  bool preloaderShown_ = false;
  bool darkStyle_ = false;
};

// "file://" URI of an absolute path, bytes outside the unreserved set escaped.
std::string FileUri(const std::string& absolutePath);
// The file's absolute, symlink-resolved path when it lies inside folder
// (which must exist); empty otherwise.
std::string PathInsideFolder(const std::string& path, const std::string& folder);

}  // namespace kelvo
