#include "app/AttachmentUpload.h"

#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"

namespace kelvo {

void TAttachmentUpload::Send(TMainForm& form, const std::string& keep, Save save) {
  auto* files = form.Feature<TFileTransfer>();
  if (!form.FileNameTemp.empty() && files) {
    const std::string name = files->NewAttachmentName();
    pending_ = [this, save = std::move(save), name] {
      uploaded_ = name;
      save(name);
    };
    files->FileUpload(form.FileNameTemp, name);
    return;
  }
  save(uploaded_.empty() ? keep : uploaded_);
}

bool TAttachmentUpload::Done() {
  auto save = std::exchange(pending_, nullptr);
  if (!save) return false;
  save();
  return true;
}

}  // namespace kelvo
