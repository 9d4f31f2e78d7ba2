#include "app/Clipboard.h"

#include "app/MainForm.h"
#include "util/Log.h"
#include "web/PageCallScript.h"

namespace kelvo {
namespace {

constexpr std::string_view kCopyFound = "found:";

}  // namespace

TClipboard::TClipboard(TMainForm& form) : form_(form) {
  form.Commands().Register("PasteTxt", this, &TClipboard::PasteTxt);
  form.Commands().Register("CopyTxt", this, &TClipboard::CopyTxt);
}

void TClipboard::PasteTxt(const std::string& id) {
  form_.Services().Shell.GetClipboardText([this, id](const std::string& text) {
    form_.Functions.JsRunSetInputValue(text, id, false);
    form_.Functions.Toast("الصاق شد");
  });
}

void TClipboard::CopyTxt(const std::string& text) {
  // The id arrives from the page: quoted as a script string, it can only name
  // an element, never run as script. The page's answer is empty when the
  // script fails, so a found element's value comes back behind a marker: an
  // empty input still copies, a missing element copies nothing.
  const std::string script = "(function(){var e=document.getElementById(" + JsonQuote(text) +
                             ");if(!e)return '';return " + JsonQuote(kCopyFound) +
                             "+(e.value==null?'':e.value);})()";
  form_.Bridge.RunClientScript(script, [this, text](const std::string& answer) {
    if (answer.rfind(kCopyFound, 0) != 0) {
      LogError("CopyTxt", "no element to copy: " + text.substr(0, 100));
      return;
    }
    form_.Services().Shell.SetClipboardText(answer.substr(kCopyFound.size()));
    form_.Functions.Toast("کپی شد");
  });
}

}  // namespace kelvo
