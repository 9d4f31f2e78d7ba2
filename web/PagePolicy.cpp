/*
 * Decides what the web view may load: command addresses first, then files inside the bundle's page
 * folder, then web links the user clicked; everything else is refused.
 */
#include "web/PagePolicy.h"

#include "util/RequiredFuncPackage.h"
#include "web/CommandAddress.h"
#include "web/Functions.h"

namespace kelvo {
std::string FileUriPath(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file://")) return {};
  uri.remove_prefix(7);
  if (StartsWithNoCase(uri, "localhost/")) uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return {};  // a remote host
  // Query and fragment are cut before decoding, so an encoded "%3F" stays part of the path.
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string path = PercentDecode(uri);
  // A NUL would end the path early in every system call that sees it.
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

TPagePolicy::TPagePolicy(std::string htmlFolder) : htmlFolder_(std::move(htmlFolder)) {}

bool TPagePolicy::IsBundlePage(std::string_view uri) const {
  const std::string path = FileUriPath(uri);
  return !path.empty() && !PathInsideFolder(path, htmlFolder_).empty();
}

NavigationVerdict TPagePolicy::Decide(const NavigationRequest& request) const {
  if (IsCommandAddress(request.uri)) return NavigationVerdict::Command;
  if (IsBundlePage(request.uri)) return NavigationVerdict::BundlePage;
  if (request.userClicked && IsHttpAddress(request.uri)) return NavigationVerdict::OpenOutside;
  return NavigationVerdict::Refuse;
}

}  // namespace kelvo
