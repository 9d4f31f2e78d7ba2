#pragma once
// The composition root: what the program is made of. Only this folder sees
// every feature; the shell (app/, screens/) and each feature see none but
// themselves.

namespace kelvo {

class TMainForm;

// Builds every feature onto the form, one line each; the form calls it once
// from its constructor, after its own handlers are in.
void CreateFeatures(TMainForm& form);

}  // namespace kelvo
