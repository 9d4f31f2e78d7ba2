#include "web/PagePolicy.h"

#include "web/CommandAddress.h"
#include "web/Functions.h"

namespace kelvo {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsWebLink(std::string_view uri) {
  return StartsWithNoCase(uri, "http://") || StartsWithNoCase(uri, "https://");
}

}  // namespace

std::string FileUriPath(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file://")) return {};
  uri.remove_prefix(7);
  if (StartsWithNoCase(uri, "localhost/")) uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return {};  // a remote host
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
  if (request.userClicked && IsWebLink(request.uri)) return NavigationVerdict::OpenOutside;
  return NavigationVerdict::Refuse;
}

}  // namespace kelvo
