#pragma once
// The feature seam: each feature area is a class of its own that registers
// its page handlers and start-up steps with the form when it is built.
// program/Features.cpp builds them all, one line per feature.

namespace kelvo {

class TFileTransfer;
class TMainForm;
class TNavigation;

// What the shell hands a feature as it is built: the form (the session, the
// requester, the page functions and the command table) and the two services
// nearly every screen uses. A feature keeps the references it needs; one
// feature that really calls another is given that one by the composition root.
struct TFeatureShell {
  TMainForm& Form;
  TNavigation& Navigation;
  TFileTransfer& Files;
};

class TFeature {
 public:
  virtual ~TFeature() = default;
  // The window is closing: stop or wait for background work.
  virtual void FormClose() {}
  // The account is left (sign-out, or another account chosen): forget the
  // tables and fields kept for it, so that nothing of it shows for the next.
  virtual void SignOut() {}
  // The school part is open for the account signed in (entered, or another
  // account chosen inside it): start what runs while it is open.
  virtual void SchoolEntered() {}
  // Another class (teachers, managers) or child (parents) was chosen: forget
  // the lists kept for the one before.
  virtual void ClassOrChildChanged() {}
  // The server answers again after it was out of reach: send what waited.
  virtual void ServerBack() {}
};

}  // namespace kelvo
