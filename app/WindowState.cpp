/*
 * Keeps the page's zoom and the window's geometry across runs through TSettings. The constructor
 * applies the stored zoom, then Restore reads the four stored numbers and places the window only
 * when SanePlacement accepts the size. ZoomKey steps through the browser zoom steps and stores the
 * result at once. GeometryChanged only records the latest geometry, and FormClose writes it in one
 * file replacement, so nothing is stored when no geometry was ever reported.
 */
#include "app/WindowState.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/MainForm.h"
#include "util/Log.h"

namespace kelvo {

namespace {

// The steps browsers zoom by, so the keys feel as they do there.
constexpr std::array<int, 11> kZoomSteps = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200};

// The whole text as a decimal number; nullopt for anything else.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // Requiring at to reach end rejects trailing text such as "12px"; from_chars also rejects
  // leading spaces and "+", while "-5" is read as -5.
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

bool Contains(const TScreenArea& area, int x, int y, int width, int height) {
  // Offsets are compared instead of forming x + width. Example: area 0,0 1920x1080 and window at
  // 1600,100 sized 400x600 gives 1600 <= 1520, which is false, so the window is not contained.
  return x >= area.X && y >= area.Y && width <= area.Width && height <= area.Height &&
         x - area.X <= area.Width - width && y - area.Y <= area.Height - height;
}

}  // namespace

int ZoomAfterKey(int percent, int step) {
  if (step > 0) {
    // upper_bound finds the first step above percent: 100 gives 110, 105 gives 110, and 200 runs
    // off the end and gives kZoomMost.
    const auto* next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
    return next == kZoomSteps.end() ? kZoomMost : *next;
  }
  if (step < 0) {
    // The step just below the first one at or above percent: 100 gives 90, 105 gives 100, and 50
    // or less gives kZoomLeast.
    const auto* atLeast = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
    return atLeast == kZoomSteps.begin() ? kZoomLeast : *(atLeast - 1);
  }
  return kZoomNormal;
}

int StoredZoom(const std::string& text) {
  const std::optional<int> percent = WholeNumber(text);
  // "250" gives 200, "30" gives 50, and "" or "abc" gives 100.
  return percent ? std::clamp(*percent, kZoomLeast, kZoomMost) : kZoomNormal;
}

TWindowPlacement SanePlacement(const TWindowGeometry& stored,
                               const std::optional<TScreenArea>& area) {
  TWindowPlacement placement;
  if (!area) return placement;
  placement.Size = stored.Width >= kWindowLeastWidth && stored.Height >= kWindowLeastHeight &&
                   stored.Width <= area->Width && stored.Height <= area->Height;
  placement.Place =
      placement.Size && Contains(*area, stored.X, stored.Y, stored.Width, stored.Height);
  return placement;
}

TWindowState::TWindowState(TMainForm& form)
    : window_(form.Services().Window), settings_(form.Config().SettingsFolder()) {
  zoom_ = StoredZoom(settings_.Read(kSettingsZoom));
  // At 100 the page already has its own size, so no call is made.
  if (zoom_ != kZoomNormal) window_.SetZoom(zoom_ / 100.0);
  Restore();
}

std::optional<TWindowGeometry> TWindowState::StoredGeometry() const {
  const auto x = WholeNumber(settings_.Read(kSettingsWinX));
  const auto y = WholeNumber(settings_.Read(kSettingsWinY));
  const auto width = WholeNumber(settings_.Read(kSettingsWinW));
  const auto height = WholeNumber(settings_.Read(kSettingsWinH));
  // If any one of the four is missing or not a whole number, the stored geometry is dropped.
  if (!x || !y || !width || !height) return std::nullopt;
  return TWindowGeometry{*x, *y, *width, *height, settings_.Read(kSettingsWinMax) == "1"};
}

void TWindowState::Restore() {
  const std::optional<TWindowGeometry> stored = StoredGeometry();
  if (!stored) return;
  // The area checked is the screen that holds the stored top-left corner.
  const TWindowPlacement placement = SanePlacement(*stored, window_.ScreenAreaAt(stored->X, stored->Y));
  if (!placement.Size) {
    LogInfo("window", "the stored size " + std::to_string(stored->Width) + "x" +
                          std::to_string(stored->Height) + " does not fit the screen; not used");
    return;
  }
  // The size is applied even when the place is not, and placement.Place tells the window which
  // case applies.
  window_.PlaceWindow(*stored, placement.Place);
}

void TWindowState::ZoomKey(int step) {
  const int zoom = ZoomAfterKey(zoom_, step);
  // At either end, repeated keys change nothing and write nothing.
  if (zoom == zoom_) return;
  zoom_ = zoom;
  window_.SetZoom(zoom_ / 100.0);
  settings_.Write({{kSettingsZoom, std::to_string(zoom_)}});
}

void TWindowState::GeometryChanged(const TWindowGeometry& geometry) { geometry_ = geometry; }

void TWindowState::FormClose() {
  if (!geometry_) return;
  settings_.Write({{kSettingsWinX, std::to_string(geometry_->X)},
                   {kSettingsWinY, std::to_string(geometry_->Y)},
                   {kSettingsWinW, std::to_string(geometry_->Width)},
                   {kSettingsWinH, std::to_string(geometry_->Height)},
                   {kSettingsWinMax, geometry_->Maximized ? "1" : "0"}});
}

}  // namespace kelvo
