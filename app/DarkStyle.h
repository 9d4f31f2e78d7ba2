#pragma once
// The page's style follows the desktop's: dark when the desktop prefers
// dark, light otherwise, and it switches at once when the desktop does. The
// style setting (--style, KELVO_STYLE) may fix it to either.

#include <string>

#include "app/Features.h"

namespace kelvo {

class TMainForm;

enum class StyleChoice { Auto, Dark, Light };

// "auto", "dark" or "light"; anything else is logged and read as "auto".
StyleChoice ReadStyleChoice(const std::string& text);

class TDarkStyle : public TFeature {
 public:
  explicit TDarkStyle(TMainForm& form);

  bool Dark() const { return dark_; }

 private:
  void Start();
  void Follow(bool dark);

  TMainForm& form_;
  bool dark_ = false;
};

}  // namespace kelvo
