#pragma once
// Owning handles for GLib and GObject pointers, so that every early return and
// exception path releases what it took.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace kelvo {

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
struct GErrorFree {
  void operator()(GError* e) const {
    if (e) g_error_free(e);
  }
};

// Holds one reference. Adopt() takes a reference the caller already owns
// (a `transfer full` return); Ref() adds one of its own.
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  static GObjectPtr Adopt(T* p) { return GObjectPtr(p); }
  static GObjectPtr Ref(T* p) { return GObjectPtr(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }
  // Floating references (fresh GtkWidgets) are sunk so that this handle owns one.
  static GObjectPtr Sink(T* p) {
    return GObjectPtr(p ? static_cast<T*>(g_object_ref_sink(p)) : nullptr);
  }
  T* get() const { return ptr_.get(); }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() { ptr_.reset(); }

 private:
  explicit GObjectPtr(T* p) : ptr_(p) {}
  std::unique_ptr<T, GObjectUnref> ptr_;
};

using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GStrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};
using GStrvPtr = std::unique_ptr<gchar*, GStrvFree>;

}  // namespace kelvo
