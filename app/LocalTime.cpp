/*
 * Registers a start-up step that copies the UTC offset, read through the form's clock service,
 * into the form's UTCH and UTCM.
 */
#include "app/LocalTime.h"

#include "app/MainForm.h"
#include "util/ZoneOffset.h"

namespace kelvo {

TLocalTime::TLocalTime(TMainForm& form) {
  // The step runs later, in its phase's order, so it captures the form, which owns the step, by
  // reference.
  form.AddStartupStep(StartupPhase::UtcOffset, [&form] {
    const UtcOffset offset = LoadUtcOffset(form.Services().Clock);
    form.UTCH = offset.UTCH;
    form.UTCM = offset.UTCM;
  });
}

}  // namespace kelvo
