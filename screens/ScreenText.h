#pragma once
// Small pieces the home screens share.

#include <string>

namespace kelvo {

class TMainForm;
// The picture to show for a server picture name in the element id (the file
// transfer feature may fetch it into that element meanwhile).
std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id);

}  // namespace kelvo
