/*
 * Evaluates scripts in the wrapped web view and hands each answer to its callback as text.
 * RunScript boxes the callback on the heap and passes it through WebKit's asynchronous call.
 * OnEvaluated takes the box back, turns the result into text and calls it. CallFunction builds a
 * page-call script first, and LoadPage turns a file path into a file URI. One cancellable ties
 * every pending evaluation to the host's lifetime.
 */
#include "platform/WebKitPageHost.h"

#include <memory>

#include "util/Log.h"
#include "web/PageCallScript.h"

namespace kelvo {

namespace {

// The page's answer as text; undefined and null read as "", like a page
// function that returned nothing.
std::string ResultText(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
  GCharPtr text(jsc_value_to_string(value));
  return text ? std::string(text.get()) : std::string();
}

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the box RunScript made, so it is freed on every path, the cancelled one included.
  std::unique_ptr<PageResult> onResult(static_cast<PageResult*>(data));
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::Adopt(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  GErrorPtr error(raw);
  std::string text;
  if (error) {
    // Cancelled by the destructor: the callback is dropped unrun, because its owner may already be
    // gone.
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    LogError("page", std::string("script failed: ") + error->message);
  } else {
    text = ResultText(value.get());
  }
  // Any other failure still calls back, with empty text, so the caller is answered.
  if (*onResult) {
    try {
      (*onResult)(text);
    } catch (const std::exception& e) {
      LogError("page", std::string("result handler: ") + e.what());
    }
  }
}

}  // namespace

WebKitPageHost::WebKitPageHost(WebKitWebView* view)
    : view_(GObjectPtr<WebKitWebView>::Ref(view)),
      cancellable_(GObjectPtr<GCancellable>::Adopt(g_cancellable_new())) {}

WebKitPageHost::~WebKitPageHost() {
  g_cancellable_cancel(cancellable_.get());
}

void WebKitPageHost::CallFunction(const std::string& name, const std::vector<std::string>& args,
                                  PageResult onResult) {
  RunScript(BuildPageCallScript(name, args), std::move(onResult));
}

void WebKitPageHost::RunScript(const std::string& script, PageResult onResult) {
  auto* data = new PageResult(std::move(onResult));
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      cancellable_.get(), OnEvaluated, data);
}

void WebKitPageHost::LoadPage(const std::string& path) {
  GError* raw = nullptr;
  // A relative path fails here and is logged, not loaded.
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
  GErrorPtr error(raw);
  if (!uri) {
    LogError("page", "cannot load " + path + ": " + (error ? error->message : "bad path"));
    return;
  }
  webkit_web_view_load_uri(view_.get(), uri.get());
}

}  // namespace kelvo
