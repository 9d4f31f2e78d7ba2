#pragma once
// Charts of the screens. A screen puts a chart's canvas into its markup
// (ChartCanvas) and hands the series to its feature's page function as one
// JSON argument (ChartCall); the page's chart layer (KelvoAppUI/js/charts.js)
// draws them. Server text reaches the page as JSON string values inside a
// quoted argument, never as script.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "web/Markup.h"

namespace kelvo {

// The chart's holder and canvas; label is what a screen reader says of it.
// The holder also shows the words of a chart with no data in place of axes.
Html ChartCanvas(std::string_view canvasId, std::string_view label);

// The data as JSON text. Text that is not UTF-8 becomes U+FFFD rather than
// failing the whole chart.
std::string ChartJson(const nlohmann::json& data);
// function(canvasId, ChartJson(data)).
std::string ChartCall(std::string_view function, std::string_view canvasId,
                      const nlohmann::json& data);

}  // namespace kelvo
