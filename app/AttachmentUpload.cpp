/*
 * Uploads a picked attachment under a new name and holds the save call until Done runs it, while a
 * send without a picked file saves at once with the last uploaded name or the kept one. Done runs
 * the held save at most once and records its name for later sends.
 */
#include "app/AttachmentUpload.h"

#include <utility>

#include "app/FileTransfer.h"

namespace kelvo {

void TAttachmentUpload::Send(TFileTransfer& files, const std::string& keep, Save save,
                             Save unreached) {
  if (!files.FileNameTemp.empty()) {
    const std::string name = files.NewAttachmentName();
    pending_ = [this, save = std::move(save), name] {
      uploaded_ = name;
      save(name);
    };
    if (!unreached) {
      files.FileUpload(files.FileNameTemp, name);
      return;
    }
    unreached_ = [unreached = std::move(unreached), name] { unreached(name); };
    // This callback drops the held save and runs unreached once; the exchange keeps it from
    // running twice.
    files.FileUploadThen(files.FileNameTemp, name, nullptr, [this] {
      pending_ = nullptr;
      if (auto run = std::exchange(unreached_, nullptr)) run();
    });
    return;
  }
  // A send without a picked file saves the name of the last completed upload, else keep.
  save(uploaded_.empty() ? keep : uploaded_);
}

bool TAttachmentUpload::Done() {
  auto save = std::exchange(pending_, nullptr);
  if (!save) return false;
  save();
  return true;
}

}  // namespace kelvo
