#pragma once
// Fixes the form's offset from UTC (`UTCH`, `UTCM`) once at start-up, from
// the system's time-zone database for Iran.

#include "app/Features.h"

namespace kelvo {

class TLocalTime : public TFeature {
 public:
  explicit TLocalTime(TMainForm& form);
};

}  // namespace kelvo
