#include <string>

#include "web/Functions.h"

namespace kelvo {
namespace {

// The outline card of the page bundle: an icon line above one paragraph.
std::string OutlineCard(const std::string& lead, const std::string& icon, const std::string& text) {
  return lead +
         "<center><div class='card card-outline'><div class='card-content "
         "card-content-padding'><center>" +
         icon + "</center><p>" + text + "</p></div></div></center>";
}

}  // namespace

void TFunctions::CardDoesNotExistCreate(const std::string& txt, const std::string& PlaceHolder,
                                        const std::string& plusstext) {
  SimpleJsRun(OutlineCard(plusstext + "<br>", "<a ><i class='icon icon-sad'></i></a>", txt),
              PlaceHolder);
}

void TFunctions::CardConnectproblemCreate(const std::string& txt, const std::string& PlaceHolder) {
  SimpleJsRun(OutlineCard("", "<a ><i class='material-icons'>warning</i></a>", txt), PlaceHolder);
}

void TFunctions::LoadingCardCreate(const std::string& Title, const std::string& PlaceHolder) {
  SimpleJsRun(OutlineCard("<br><br>", "<a><i class='icon material-icons'>cached</i></a>",
                          "در حال بارگذاری " + Title + " ..."),
              PlaceHolder);
}

}  // namespace kelvo
