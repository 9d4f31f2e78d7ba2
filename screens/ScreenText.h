#pragma once
// Small text pieces the home screens share: the quote pair that survives the
// page-call reading, and the encoding of names carried inside a command.

#include <string>
#include <string_view>

namespace kelvo {

// A double quote as generated markup must carry it: the page-call argument
// reading turns each pair back into one quote.
inline constexpr std::string_view kJsQuote = "\"\"";

// A name placed inside a command address: form-encoded (UTF-8 bytes as %XX)
// with "+" turned back into a space. The bridge decodes the whole address
// before it splits the arguments, so this keeps quotes and markup out of the
// attribute but cannot stop a "," or ")" from splitting: handlers that take a
// name look it up by id instead.
std::string CommandText(std::string_view text);

class TMainForm;
// The picture to show for a server picture name in the element id (the file
// transfer feature may fetch it into that element meanwhile).
std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id);

}  // namespace kelvo
