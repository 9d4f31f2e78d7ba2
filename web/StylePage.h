#pragma once
// The style page: every piece of the screen vocabulary on one page of the
// bundle, with sample texts, so the look can be seen (and pictured) at once.

#include <string>

namespace kelvo {

// A whole HTML document for the bundle's html folder.
std::string StylePageDocument();

}  // namespace kelvo
