/*
 * Builds a temporary bundle tree and checks how TPagePolicy, rooted at its html folder, sorts each
 * navigation request into a verdict. Pages inside that folder are shown, and KelvoSch command
 * addresses run as commands in any letter case. A web link opens outside only when the user
 * clicked it. Everything else is refused, including files reached by dot segments, percent
 * escapes, a symlink, a foreign host or another scheme. A second test pins FileUriPath, which
 * turns a local file URI into a decoded path and gives empty text when there is a host or another
 * scheme.
 */
#include "web/PagePolicy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelvo::test {
namespace {

namespace fs = std::filesystem;

class PagePolicyTest : public ::testing::Test {
 protected:
  // The tree holds the html page folder, a sibling htmlx whose name starts with html, a page whose
  // name has a blank, a page outside the bundle, and a symlink inside html that points to that
  // outside page.
  PagePolicyTest() {
    // Clearing first removes what an earlier run with the same process id left behind, since
    // create_symlink throws when the link already exists.
    fs::remove_all(root);
    fs::create_directories(root / "KelvoAppUI" / "html");
    fs::create_directories(root / "KelvoAppUI" / "htmlx");
    for (const char* page : {"html/FirstPage.html", "html/Main Page.html", "htmlx/Evil.html"})
      std::ofstream(root / "KelvoAppUI" / page) << "<html></html>";
    std::ofstream(root / "Elsewhere.html") << "<html></html>";
    fs::create_symlink(root / "Elsewhere.html", root / "KelvoAppUI" / "html" / "Link.html");
  }
  ~PagePolicyTest() override { fs::remove_all(root); }

  std::string Uri(const std::string& relative) const { return "file://" + (root / relative).string(); }

  // The process id keeps separate test processes from sharing one tree.
  fs::path root = fs::temp_directory_path() / ("kelvo-policy-" + std::to_string(::getpid()));
  // Declared after root, so it is built from root's value; the policy is given only the html
  // folder.
  TPagePolicy policy{(root / "KelvoAppUI" / "html").string()};
};

TEST_F(PagePolicyTest, OnlyTheBundlesOwnPagesAreShown) {
  struct Case {
    std::string uri;
    bool userClicked;
    NavigationVerdict verdict;
  };
  // Query and fragment do not change the verdict. Missing.html is still a bundle page because the
  // verdict rests on where the path lies, not on whether the file exists, while the existing
  // Link.html is refused because its target lies outside.
  const Case cases[] = {
      {Uri("KelvoAppUI/html/FirstPage.html"), false, NavigationVerdict::BundlePage},
      {Uri("KelvoAppUI/html/FirstPage.html") + "?x=1#top", false, NavigationVerdict::BundlePage},
      {Uri("KelvoAppUI/html/Main%20Page.html"), false, NavigationVerdict::BundlePage},
      {"file://localhost" + (root / "KelvoAppUI/html/FirstPage.html").string(), false,
       NavigationVerdict::BundlePage},
      {"KelvoSch:LogOut()", false, NavigationVerdict::Command},
      {"kelvosch:HomeListClick(3,1)", true, NavigationVerdict::Command},
      // The web: only a link the user clicked, and then outside the window.
      {"https://example.org/", true, NavigationVerdict::OpenOutside},
      {"HTTP://example.org/a", true, NavigationVerdict::OpenOutside},
      {"https://example.org/", false, NavigationVerdict::Refuse},
      {"http://127.0.0.1:8000/evil.html", false, NavigationVerdict::Refuse},
      // Local files beside or outside the page folder, by any spelling.
      {Uri("KelvoAppUI/html/../htmlx/Evil.html"), false, NavigationVerdict::Refuse},
      {Uri("KelvoAppUI/html/%2E%2E/htmlx/Evil.html"), false, NavigationVerdict::Refuse},
      {Uri("KelvoAppUI/htmlx/Evil.html"), false, NavigationVerdict::Refuse},
      {Uri("Elsewhere.html"), true, NavigationVerdict::Refuse},
      {Uri("KelvoAppUI/html/Link.html"), false, NavigationVerdict::Refuse},
      {Uri("KelvoAppUI/html/Missing.html"), false, NavigationVerdict::BundlePage},
      {Uri("KelvoAppUI/html/FirstPage.html%00.png"), false, NavigationVerdict::Refuse},
      {"file://evil.example/KelvoAppUI/html/FirstPage.html", false, NavigationVerdict::Refuse},
      {"file:///etc/passwd", true, NavigationVerdict::Refuse},
      {"data:text/html,<script>1</script>", false, NavigationVerdict::Refuse},
      {"javascript:alert(1)", true, NavigationVerdict::Refuse},
      {"about:blank", false, NavigationVerdict::Refuse},
      {"ftp://127.0.0.1/file.html", true, NavigationVerdict::Refuse},
      {"", false, NavigationVerdict::Refuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(policy.Decide({c.uri, c.userClicked}), c.verdict) << c.uri;
}

// A path comes back only for an empty or localhost-less host; percent escapes are decoded and the
// query and fragment are dropped, so "%20" becomes a blank.
TEST(FileUriPath, ReadsLocalAddressesOnly) {
  EXPECT_EQ(FileUriPath("file:///a%20b/c.html?x#y"), "/a b/c.html");
  EXPECT_EQ(FileUriPath("FILE:///x"), "/x");
  EXPECT_EQ(FileUriPath("file://host/x"), "");
  EXPECT_EQ(FileUriPath("http://host/x"), "");
  EXPECT_EQ(FileUriPath("file://"), "");
}

}  // namespace
}  // namespace kelvo::test
