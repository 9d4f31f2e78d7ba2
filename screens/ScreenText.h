#pragma once
// Small pieces the home screens share.

#include <string>

namespace kelvo {

class TMainForm;
class TFunctions;
// The picture to show for a server picture name in the element id (the file
// transfer feature may fetch it into that element meanwhile).
std::string PictureFor(TMainForm& form, const std::string& pic, const std::string& id);

// A load that failed, said in the element place where its content belongs,
// with a link that loads it again there (retryAttribute: from OnClickCommand).
void ShowLoadFailed(TFunctions& functions, const std::string& text, const std::string& place,
                    const std::string& retryAttribute);

}  // namespace kelvo
