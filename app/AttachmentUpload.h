#pragma once
// A form that names a file the user chose: the file reaches the file server
// before the form is saved, so that a failed upload leaves no name of a file
// that is not there, and a save the server refused, sent again, names the
// file already uploaded instead of uploading it once more.

#include <functional>
#include <string>

namespace kelvo {

class TFileTransfer;

class TAttachmentUpload {
 public:
  using Save = std::function<void(const std::string& fileName)>;

  // With a chosen file (files.FileNameTemp): uploads it under a new name and
  // saves once the upload is done (Done). Without one: saves at once with
  // the name uploaded for this form before, else with keep. A file server
  // that cannot be reached runs unreached, when given, with the new name,
  // unless the form was left meanwhile.
  void Send(TFileTransfer& files, const std::string& keep, Save save, Save unreached = nullptr);
  // The upload ended well: runs the save that waits for it. False when none
  // waits (an upload the transfer finishes on its own).
  bool Done();
  // The form is left: its upload, should it still end, saves nothing.
  void DropPending() {
    pending_ = nullptr;
    unreached_ = nullptr;
  }
  // The form was saved: a next save names its own file.
  void Saved() { uploaded_.clear(); }
  // Another form, or another user: nothing of this one is kept.
  void Forget() {
    DropPending();
    uploaded_.clear();
  }

 private:
  std::function<void()> pending_;
  std::function<void()> unreached_;
  std::string uploaded_;
};

}  // namespace kelvo
