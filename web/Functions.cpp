/*
 * Builds page-call texts, each a page function's name with its comma-separated arguments, and
 * passes them through TFunctions to the script bridge, one call per helper. Quoted arguments get
 * each double quote doubled, while bare ones go in as written; each call chooses the separator
 * after its first argument. TFunctions keeps the loading, preloader and dark-style state, so
 * wishes made while a page loads are sent again by SetPageLoading(false). OpenURLorFile hands
 * addresses that pass IsHttpAddress to the shell. Any other address is opened only when
 * PathInsideFolder places it inside the local file folder, and then as a percent-escaped file URI.
 */
#include "web/Functions.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

// The comma-text reading takes "" inside a quoted item for one quote.
void AppendQuoted(std::string_view value, std::string& out) {
  // Example: say x"y becomes "say x""y", which the comma-text reading turns back into say x"y.
  out.push_back('"');
  for (char c : value) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
}

// What the comma-text reading gives back unchanged as a bare item.
bool IsBareToken(std::string_view text) {
  // An empty text or a leading quote would not read back as the same bare item, so both stay
  // quoted; e.g. "12.5" is bare, while "1 2" and "a,b" are not, since a control byte, blank or
  // comma ends or splits an item.
  if (text.empty() || text.front() == '"') return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || c == ',') return false;
  }
  return true;
}

}  // namespace

PageArg Bare(int value) {
  // 16 bytes hold any 32-bit int, whose longest form "-2147483648" has 11 characters.
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return {std::string(buf, end), false};
}

PageArg Bare(double value) {
  // Without a format, to_chars writes the shortest text that reads back to the same double, e.g.
  // 0.1 gives "0.1"; 32 bytes cover the longest such form.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return {std::string(buf, end), false};
}

std::string PageCallText(std::string_view name, std::initializer_list<PageArg> args,
                         std::string_view firstSeparator) {
  std::string text(name);
  text.push_back('(');
  // Example: name "JsRun", args "a", "b", -1 and separator ", " give JsRun("a", "b",-1); with no
  // args the text is JsRun().
  size_t index = 0;
  for (const PageArg& arg : args) {
    if (index == 1) text += firstSeparator;
    if (index > 1) text.push_back(',');
    if (arg.quoted) {
      AppendQuoted(arg.text, text);
    } else {
      text += arg.text;
    }
    ++index;
  }
  text.push_back(')');
  return text;
}

// bridge and shell are kept as references, so both must outlive this object.
TFunctions::TFunctions(ScriptBridge& bridge, IShellServices& shell, std::string localFileFolder)
    : bridge_(bridge), shell_(shell), localFileFolder_(std::move(localFileFolder)) {}

void TFunctions::CallPage(const std::string& pageCallText) {
  bridge_.CallPage(pageCallText, [](const std::string&) {});
}

void TFunctions::Send(std::string_view name, std::initializer_list<PageArg> args,
                      std::string_view firstSeparator) {
  CallPage(PageCallText(name, args, firstSeparator));
}

void TFunctions::PreLoader(int Index) {
  // Recorded even while a page loads, so SetPageLoading(false) can show it later; e.g. Index 1
  // goes out as ShowPreloader("1").
  preloaderShown_ = Index == 1;
  if (!pageLoading_) Send("ShowPreloader", {Quoted(Bare(Index).text)});
}

void TFunctions::SetPageLoading(bool loading) {
  pageLoading_ = loading;
  if (loading) return;
  // Only a dark style and a shown preloader are sent again; a light style or a hidden preloader
  // sends nothing here.
  if (darkStyle_) Send("DarkStyle", {Flag(true)});
  if (preloaderShown_) Send("ShowPreloader", {Quoted("1")});
}

void TFunctions::DarkStyle(bool on) {
  // Kept even while loading, so the end of the load can send it then.
  darkStyle_ = on;
  if (!pageLoading_) Send("DarkStyle", {Flag(on)});
}

void TFunctions::Dialog(const std::string& Text) {
  Send("ShowDialogMsg", {Quoted(Text)});
}

void TFunctions::Toast(const std::string& Text, const std::string& position) {
  Send("ShowToastMsg", {Quoted(Text), Quoted(position)});
}

void TFunctions::ToastWithIcon(const std::string& Text, const std::string& position, int Timeout,
                               const std::string& IconName, const std::string& IconsClass,
                               bool F7Flag) {
  // The timeout travels quoted, and the icon class gets a family suffix; e.g. IconsClass "big",
  // Timeout 3000 and F7Flag true give "3000" and "big f7-icons".
  Send("ShowToastMsgWithIcon",
       {Quoted(Text), Quoted(position), Quoted(Bare(Timeout).text), Quoted(IconName),
        Quoted(IconsClass + (F7Flag ? " f7-icons" : " material-icons"))});
}

void TFunctions::CloseDialog() {
  Send("closeDialog", {});
}

void TFunctions::InfinitPrgressDialog(const std::string& Text) {
  Send("InfinitPrgressDialog", {Quoted(Text)});
}

void TFunctions::NotificationWithCallbackOnClose(bool CloseBtnFlag, bool CloseOnClickFlag,
                                                 const std::string& insubtitle,
                                                 const std::string& intext) {
  Send("NotificationWithCallbackOnClose",
       {Flag(CloseBtnFlag), Flag(CloseOnClickFlag), Quoted(insubtitle), Quoted(intext)});
}

void TFunctions::ConfirmDialog(const std::string& Text, int Index, const std::string& date) {
  // The page expects a fourth, empty argument: the text ends with ",)".
  Send("ConfirmDialog", {Quoted(Text), Bare(Index), Quoted(date), Bare(std::string())});
}

void TFunctions::KelvoCustomDialog(const std::string& DTitle, const std::string& DText,
                                   const std::string& OKBName, const std::string& CancelBName,
                                   const std::string& OkFuncName, const std::string& CancelFuncName,
                                   bool BtnBackGroundColorflag) {
  Send("KelvoCustomDialog",
       {Quoted(DTitle), Quoted(DText), Quoted(OKBName), Quoted(CancelBName), Quoted(OkFuncName),
        Quoted(CancelFuncName), Flag(BtnBackGroundColorflag)});
}

void TFunctions::KelvoCustomDialogbyImgBtn(const std::string& DTitle, const std::string& DText,
                                           const std::string& OKBImgName,
                                           const std::string& CancelBImgName,
                                           const std::string& OkFuncName,
                                           const std::string& CancelFuncName) {
  Send("KelvoCustomDialogbyImgBtn",
       {Quoted(DTitle), Quoted(DText), Quoted(OKBImgName), Quoted(CancelBImgName),
        Quoted(OkFuncName), Quoted(CancelFuncName)});
}

void TFunctions::ScrollPageTop(const std::string& PlaceId) {
  Send("ScrollPageTop", {Quoted(PlaceId)});
}

void TFunctions::TimePicker() {
  Send("TimePicker", {});
}

void TFunctions::TimePickerSetValue(const std::string& TimeV) {
  Send("TimePickerSetValue", {Quoted(TimeV)});
}

void TFunctions::JsRun(const std::string& HParam, const std::string& PlaceId, bool SearchFlag,
                       bool LeftFlag) {
  Send("JsRun", {Quoted(HParam), Quoted(PlaceId), Flag(SearchFlag), Flag(LeftFlag)}, ", ");
}

void TFunctions::SimpleJsRun(const std::string& HParam, const std::string& PlaceId) {
  Send("JsRunSimple", {Quoted(HParam), Quoted(PlaceId)}, ", ");
}

void TFunctions::AddTextToDivConcat(const std::string& HParam, const std::string& PlaceId) {
  Send("AddTextToDivConcat", {Quoted(HParam), Quoted(PlaceId)}, ", ");
}

void TFunctions::JsRunSetInputValue(const std::string& HParam, const std::string& PlaceId,
                                    bool Num) {
  // A "number" that is not one bare token would be cut by the reading.
  const bool bare = Num && IsBareToken(HParam);
  // Example: Num with "42" gives JsRunSetInputValue(42, "id"); Num with "4 2" or "" falls back to
  // the quoted form "4 2" or "".
  Send("JsRunSetInputValue", {bare ? Bare(HParam) : Quoted(HParam), Quoted(PlaceId)}, ", ");
}

void TFunctions::SearchBar(const std::string& elemnt, const std::string& searchContainer,
                           const std::string& searchIn) {
  Send("searchbar1", {Quoted(elemnt), Quoted(searchContainer), Quoted(searchIn)});
}

void TFunctions::SetImage(const std::string& PicName, const std::string& PicId) {
  // The arguments go out in the reverse of the parameter order: the id first, then the picture
  // name; SetBackGroundColor does the same.
  Send("SetImg", {Quoted(PicId), Quoted(PicName)});
}

void TFunctions::SetProgressbarValue(const std::string& Pelement, int Val) {
  Send("SetProgressbarValue", {Quoted(Pelement), Bare(Val)});
}

void TFunctions::SetBackGroundColor(const std::string& Color, const std::string& PicId) {
  Send("SetBackgroundColor", {Quoted(PicId), Quoted(Color)});
}

void TFunctions::SetBackgroundImage(const std::string& PicId, const std::string& FileName) {
  Send("SetBackgroundImage", {Quoted(PicId), Quoted(FileName)});
}

void TFunctions::Setheight(const std::string& PlaceId, const std::string& height) {
  Send("Setheight", {Quoted(PlaceId), Quoted(height)});
}

void TFunctions::SetOnclick(const std::string& Id, const std::string& Func,
                            const std::string& FuncVal) {
  Send("SetOnclick", {Quoted(Id), Quoted(Func), Quoted(FuncVal)});
}

void TFunctions::SetCheckBoxchecked(bool FlagTrueOrFalse, const std::string& CheckBox) {
  // The checked state is sent as a quoted "1" for true and "2" for false, unlike SetDisabled's
  // bare 1/0 and AddOrRemoveClass's bare 1/2.
  Send("SetCheckBoxchecked", {Quoted(CheckBox), Quoted(FlagTrueOrFalse ? "1" : "2")});
}

void TFunctions::SetDisabled(bool FlagTrueOrFalse, const std::string& PLId) {
  Send("SetDisabled", {Bare(FlagTrueOrFalse ? 1 : 0), Quoted(PLId)});
}

void TFunctions::AddOrRemoveClass(bool AddOrRemoveflag, const std::string& ClassName,
                                  const std::string& PlaceId) {
  Send("AddOrRemoveClass", {Bare(AddOrRemoveflag ? 1 : 2), Quoted(ClassName), Quoted(PlaceId)});
}

void TFunctions::OpenPopUp(const std::string& PopUpName) {
  // The name is sent with a leading dot, e.g. "menu" gives ".menu"; ClosePopUp and ClosePanel do
  // the same.
  Send("OpenPopUpM", {Quoted("." + PopUpName)});
}

void TFunctions::ClosePopUp(const std::string& PopUpName) {
  // The close goes out before the clearing, and both use the same dotted name.
  Send("ClosePopUpM", {Quoted("." + PopUpName)});
  Send("ClearePopupContent", {Quoted("." + PopUpName)});
}

void TFunctions::ClosePanel(const std::string& PanelName) {
  Send("ClosePanel", {Quoted("." + PanelName)});
}

void TFunctions::CreateQrcode(const std::string& PlaceId, int width, int height) {
  Send("CreateQrcode", {Quoted(PlaceId), Bare(width), Bare(height)});
}

void TFunctions::SetQrcode(const std::string& Text) {
  Send("SetQrcode", {Quoted(Text)});
}

void TFunctions::OpenURLorFile(const std::string& URL, bool /*DisplayError*/) {
  if (IsHttpAddress(URL)) {
    shell_.OpenUri(URL);
    return;
  }
  // The path is resolved before the check, so a relative path or one using ".." that points out of
  // the folder yields empty and is refused.
  const std::string inside = PathInsideFolder(URL, localFileFolder_);
  std::error_code ec;
  // The error_code form does not throw; a directory, a missing file and a failed check all end in
  // the refusal.
  if (inside.empty() || !std::filesystem::is_regular_file(inside, ec)) {
    // The address is cut to 200 characters, so one log line stays short whatever the input.
    LogError("OpenURLorFile", "Refused to open: " + URL.substr(0, 200));
    return;
  }
  shell_.OpenUri(FileUri(inside));
}

std::string FileUri(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : absolutePath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      // c is unsigned, so c >> 4 and c & 0xF each lie in 0–15, always inside kHex.
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 0xF]);
    }
  }
  return uri;
}

std::string PathInsideFolder(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || folder.empty()) return {};
  // canonical fails on a missing folder, which ends in empty; weakly_canonical lets the target's
  // tail not exist yet but still resolves ".", ".." and symlinks in the part that does.
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return {};
  const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return {};
  // Component-wise, so "/a/KelvoAppUIx" is not taken for inside "/a/KelvoAppUI".
  auto r = root.begin();
  auto t = target.begin();
  // Example: root /srv/ui and target /srv/ui/docs/a.pdf agree on "/", "srv" and "ui", which leaves
  // t at "docs", so the path is returned; target /srv/other fails at "other".
  for (; r != root.end(); ++r, ++t) {
    if (t == target.end() || *r != *t) return {};
  }
  if (t == target.end()) return {};  // the folder itself is not a file inside it
  return target.string();
}

}  // namespace kelvo
