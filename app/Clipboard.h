#pragma once
// Copy and paste for the page's inputs through the desktop clipboard.

#include <string>

#include "app/Features.h"

namespace kelvo {

class TClipboard : public TFeature {
 public:
  explicit TClipboard(TMainForm& form);

  // Page handlers. PasteTxt puts the clipboard's text into the input `id`;
  // CopyTxt puts the value of the input whose id is `text` on the clipboard.
  void PasteTxt(const std::string& id);
  void CopyTxt(const std::string& text);

 private:
  TMainForm& form_;
};

}  // namespace kelvo
