#include "app/Features.h"

#include "app/MainForm.h"
#include "app/Navigation.h"

namespace kelvo {

void CreateFeatures(TMainForm& form) {
  // One line per feature, e.g. form.AddFeature<TSession>(form);
  // Navigation first: other features add their places to its tables.
  form.AddFeature<TNavigation>(form);
}

}  // namespace kelvo
