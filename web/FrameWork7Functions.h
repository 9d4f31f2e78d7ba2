#pragma once
// Sheets, focus and gauges of the page, each one page-function call through
// the page command layer.

#include <string>

#include "web/F7TypeDef.h"
#include "web/Functions.h"

namespace kelvo {

// selector: such as "#SOnlClssSheet" or ".sheetMap".
void OpenSheet(TFunctions& functions, const std::string& selector);
void CloseSheet(TFunctions& functions, const std::string& selector);
void focuselement(TFunctions& functions, const std::string& id);

// Draws a gauge in the element F7GaugeCreate made; `Avalue` and `Asize` go
// as numbers, the other fields as texts.
void GaugeCreate(TFunctions& functions, const std::string& selector, const Tf7Gauge& gauge);
void GaugeUpdate(TFunctions& functions, const std::string& selector, double value);
// Runs the gauge as a countdown of that many seconds.
void GaugeTimer(TFunctions& functions, const std::string& selector, int seconds);

}  // namespace kelvo
