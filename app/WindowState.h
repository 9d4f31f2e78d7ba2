#pragma once
// The window as the user left it: the page's zoom (Ctrl+plus, Ctrl+minus,
// Ctrl+0) and the window's size and place, kept in the settings file and
// given back at the next start, where they still fit the desktop.

#include <optional>
#include <string>

#include "app/Features.h"
#include "app/Settings.h"
#include "util/ShellServices.h"

namespace kelvo {

class TMainForm;

// The page's zoom in percent: its own size, and the ends it is kept within.
inline constexpr int kZoomNormal = 100;
inline constexpr int kZoomLeast = 50;
inline constexpr int kZoomMost = 200;
// The smallest window: the screens are laid out for it.
inline constexpr int kWindowLeastWidth = 400;
inline constexpr int kWindowLeastHeight = 600;

// The zoom after a zoom key: step +1 the next larger of the steps browsers
// take, -1 the next smaller, 0 the page's own size.
int ZoomAfterKey(int percent, int step);
// A stored zoom: a number within the ends as it is, one outside them at the
// nearer end, anything else the page's own size.
int StoredZoom(const std::string& text);

// What of a stored window to give back.
struct TWindowPlacement {
  bool Size = false;
  bool Place = false;
};
// The size is given back only when it is at least the smallest window and
// fits the screen area; the place only with it, and when the whole window
// lies on that area. Without an area nothing is given back.
TWindowPlacement SanePlacement(const TWindowGeometry& stored,
                               const std::optional<TScreenArea>& area);

class TWindowState : public TFeature {
 public:
  // Gives the window the stored zoom, size and place.
  explicit TWindowState(TMainForm& form);

  int ZoomPercent() const { return zoom_; }
  // A zoom key (see ZoomAfterKey); the new zoom is stored at once.
  void ZoomKey(int step);
  // The window moved, was resized, maximized or given back its size.
  void GeometryChanged(const TWindowGeometry& geometry);
  // Stores the window's last size and place.
  void FormClose() override;

 private:
  std::optional<TWindowGeometry> StoredGeometry() const;
  void Restore();

  IWindowShell& window_;
  TSettings settings_;
  int zoom_ = kZoomNormal;
  std::optional<TWindowGeometry> geometry_;
};

}  // namespace kelvo
