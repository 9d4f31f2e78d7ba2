#pragma once
// The feature seam: each feature area is a class of its own that registers
// its page handlers and start-up steps with the form when it is built.
// program/Features.cpp builds them all, one line per feature.

namespace kelvo {

class TMainForm;

class TFeature {
 public:
  virtual ~TFeature() = default;
  // The window is closing: stop or wait for background work.
  virtual void FormClose() {}
  // The account is left (sign-out, or another account chosen): forget the
  // tables and fields kept for it, so that nothing of it shows for the next.
  virtual void SignOut() {}
};

}  // namespace kelvo
