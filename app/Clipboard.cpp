#include "app/Clipboard.h"

#include "app/MainForm.h"
#include "web/PageCallScript.h"

namespace kelvo {

TClipboard::TClipboard(TMainForm& form) : form_(form) {
  form.Commands().Register("PasteTxt", this, &TClipboard::PasteTxt);
  form.Commands().Register("CopyTxt", this, &TClipboard::CopyTxt);
}

void TClipboard::PasteTxt(const std::string& id) {
  form_.Services().Shell.GetClipboardText([this, id](const std::string& text) {
    form_.Functions.JsRunSetInputValue(text, id, false);
    form_.Functions.Toast("الصاق شد", "center");
  });
}

void TClipboard::CopyTxt(const std::string& text) {
  // The id arrives from the page: quoted as a script string, it can only name
  // an element, never run as script.
  const std::string script = "document.getElementById(" + JsonQuote(text) + ").value";
  form_.Bridge.RunClientScript(script, [this](const std::string& value) {
    form_.Services().Shell.SetClipboardText(value);
    form_.Functions.Toast("کپی شد", "center");
  });
}

}  // namespace kelvo
