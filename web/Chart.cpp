/*
 * Builds a chart's holder markup and the page call that feeds it. The canvas id and the JSON text
 * both travel as quoted arguments of one page-function call, so the series arrives at the page as
 * a string.
 */
#include "web/Chart.h"

#include "web/Functions.h"

namespace kelvo {

Html ChartCanvas(std::string_view canvasId, std::string_view label) {
  return Element("div")
      .Class("kv-chart")
      .Child(Element("canvas").Id(canvasId).Attr("role", "img").Attr("aria-label", label));
}

std::string ChartJson(const nlohmann::json& data) {
  // Compact output with no indent, and non-ASCII text kept as UTF-8 bytes rather than escaped.
  return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ChartCall(std::string_view function, std::string_view canvasId,
                      const nlohmann::json& data) {
  return PageCallText(function, {Quoted(std::string(canvasId)), Quoted(ChartJson(data))});
}

}  // namespace kelvo
