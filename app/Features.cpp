#include "app/Features.h"

#include "app/MainForm.h"

namespace kelvo {

void CreateFeatures(TMainForm& form) {
  // One line per feature, e.g. form.AddFeature<TSession>(form);
  (void)form;
}

}  // namespace kelvo
