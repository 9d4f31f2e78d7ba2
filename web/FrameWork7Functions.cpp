/*
 * Each function builds one page-function call with PageCallText and passes it to
 * TFunctions::CallPage. Text arguments go through Quoted and numbers through Bare.
 */
#include "web/FrameWork7Functions.h"

namespace kelvo {

void OpenSheet(TFunctions& functions, const std::string& selector) {
  functions.CallPage(PageCallText("OpenSheet", {Quoted(selector)}));
}

void CloseSheet(TFunctions& functions, const std::string& selector) {
  functions.CallPage(PageCallText("CloseSheet", {Quoted(selector)}));
}

void focuselement(TFunctions& functions, const std::string& id) {
  functions.CallPage(PageCallText("focuselement", {Quoted(id)}));
}

void GaugeCreate(TFunctions& functions, const std::string& selector, const Tf7Gauge& g) {
  // Arguments are positional and in the page function's order, not the record's. AId, AClass and
  // Astyle are not sent; they served F7GaugeCreate's markup.
  functions.CallPage(PageCallText(
      "GaugeCreate",
      {Quoted(selector), Quoted(g.Atype), Bare(g.Avalue), Bare(g.Asize), Quoted(g.AbgColor),
       Quoted(g.AvalueText), Quoted(g.AvalueTextColor), Quoted(g.AvalueFontSize),
       Quoted(g.AvalueFontWeight), Quoted(g.AborderWidth), Quoted(g.AborderColor),
       Quoted(g.AborderBgColor), Quoted(g.AlabelText), Quoted(g.AlabelTextColor),
       Quoted(g.AlabelFontWeight), Quoted(g.AlabelFontSize)}));
}

void GaugeUpdate(TFunctions& functions, const std::string& selector, double value) {
  // The value goes as a bare number, as do the seconds below.
  functions.CallPage(PageCallText("GaugeUpdate", {Quoted(selector), Bare(value)}));
}

void GaugeTimer(TFunctions& functions, const std::string& selector, int seconds) {
  functions.CallPage(PageCallText("GaugeTimer", {Quoted(selector), Bare(seconds)}));
}

}  // namespace kelvo
