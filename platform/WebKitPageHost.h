#pragma once
// IPageHost on a WebKitWebView: page calls and scripts are evaluated in the
// page's main world; results come back on the UI thread as text.

#include <webkit2/webkit2.h>

#include "platform/GObjectPtr.h"
#include "web/PageHost.h"

namespace kelvo {

class WebKitPageHost : public IPageHost {
 public:
  explicit WebKitPageHost(WebKitWebView* view);
  ~WebKitPageHost() override;
  WebKitPageHost(const WebKitPageHost&) = delete;
  WebKitPageHost& operator=(const WebKitPageHost&) = delete;

  void CallFunction(const std::string& name, const std::vector<std::string>& args,
                    PageResult onResult) override;
  void RunScript(const std::string& script, PageResult onResult) override;
  void LoadPage(const std::string& path) override;

 private:
  GObjectPtr<WebKitWebView> view_;
  // Cancelled on destruction, so no evaluation answers into a freed host.
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace kelvo
