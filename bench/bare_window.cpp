// The baseline of bench_first_page: a bare GTK window with a WebKitGTK view
// of the client's size that loads a page, waits until the page is drawn the
// way the client does (fonts ready, two animation frames), saves a PNG of it
// and quits. Nothing else: no settings, no bridge, no page commands.
//
//   bench_bare_window PAGE.html OUT.png

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

struct Run {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  const char* png = nullptr;
  int status = 1;
  bool asked = false;
};

void Saved(GObject* source, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  if (surface) {
    if (cairo_surface_write_to_png(surface, run->png) == CAIRO_STATUS_SUCCESS) run->status = 0;
    cairo_surface_destroy(surface);
  }
  gtk_main_quit();
}

void Drawn(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(JSCValue) value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(source), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, Saved, data);
}

void Loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* run = static_cast<Run*>(data);
  if (event != WEBKIT_LOAD_FINISHED || run->asked) return;
  run->asked = true;
  static const char kDrawn[] =
      "await document.fonts.ready;"
      "await new Promise(function (drawn) {"
      "  requestAnimationFrame(function () { requestAnimationFrame(drawn); }); });"
      "return true;";
  webkit_web_view_call_async_javascript_function(view, kDrawn, -1, nullptr, nullptr, nullptr,
                                                 nullptr, Drawn, run);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PAGE.html OUT.png\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  Run run;
  run.png = argv[2];
  run.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(run.window), 400, 600);
  run.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(run.window), GTK_WIDGET(run.view));
  g_signal_connect(run.view, "load-changed", G_CALLBACK(Loaded), &run);
  g_autofree char* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
  if (!uri) return 2;
  webkit_web_view_load_uri(run.view, uri);
  gtk_widget_show_all(run.window);
  gtk_main();
  return run.status;
}
