#pragma once
// Which addresses the web view may show and who may command the client. The
// window holds only the bundle's own pages: a page from anywhere else, shown
// in it, would get the command channel (the stored credentials, the password
// change, the clipboard, local files). The web view adapter asks here for
// every navigation, new-window request and script message.

#include <string>
#include <string_view>

namespace kelvo {

enum class NavigationVerdict {
  Command,      // a command address: handed to the bridge, the navigation cancelled
  BundlePage,   // one of the bundle's own pages: shown
  OpenOutside,  // a web link the user clicked: the desktop's browser opens it
  Refuse,       // anything else: cancelled and logged
};

struct NavigationRequest {
  std::string uri;
  // A link the user followed (a click), as opposed to a script, a form, a
  // redirect, a drop or a reload.
  bool userClicked = false;
};

class TPagePolicy {
 public:
  // htmlFolder: the bundle's page folder; only files inside it are pages.
  explicit TPagePolicy(std::string htmlFolder);

  NavigationVerdict Decide(const NavigationRequest& request) const;
  // A file: address of a page inside the bundle's page folder (a query or
  // fragment aside). Used for navigations and for the page a script message
  // or a command address comes from.
  bool IsBundlePage(std::string_view uri) const;

 private:
  std::string htmlFolder_;
};

// The local path of a file: address ("file:///a%20b/c.html?x#y" -> "/a b/c.html");
// empty for any other address or a remote host.
std::string FileUriPath(std::string_view uri);

}  // namespace kelvo
