#pragma once
// Attachments and pictures: the file chooser, the two transfer paths with their
// progress in the page, the checks made before a local copy is opened or shown,
// and the table of local copies known to be complete ("TmFs.xml").
//
// Local copies live under their remote names in a folder of their own
// ("files" in the base folder), apart from the client's own files, so that no
// remote name can replace a buffer or the settings. Nothing here writes outside
// it but the file-size table, and uploads send only the file the user chose or
// a file already in it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "app/Places.h"
#include "net/KelvoFtpCmp.h"
#include "net/MemTable.h"
#include "util/Timer.h"

namespace kelvo {

class TMainForm;
class TNavigation;

inline constexpr const char* kTryAgainToast = "دوباره تلاش کنید";
inline constexpr const char* kUploadSavedToast = "با موفقیت ثبت شد";
inline constexpr const char* kNoFileToast = "فایل موجود نیست";
inline constexpr const char* kUploadedToast = "با موفقیت بارگذاری شد";
inline constexpr const char* kAnswerSentToast = "با موفقیت ارسال شد";
inline constexpr const char* kReceivingCaption = "در حال دریافت...";
inline constexpr const char* kSendingCaption = "در حال ارسال...";
inline constexpr const char* kChooseFileTitle = "انتخاب فایل";
inline constexpr const char* kNoPictureName = "m1.png";

// The name of a new attachment: user id, local time as "-yymmddHHmmsszzz",
// then the chosen file's extension with its dot. Only letters and digits of
// the extension are kept, so a chosen name can never put a separator or a
// quote into a remote name. Exam images put "-Exm" after the user id.
std::string AttachmentName(std::int64_t userId, std::chrono::system_clock::time_point localNow,
                           const std::string& chosenPath, bool examImage = false);

// A plain remote name that is none of the client's own files (the buffers and
// the settings file, in any letter case): only such a name may be fetched,
// shown or sent.
bool IsLocalCopyName(std::string_view name);

// Whether a downloaded file may run as a program when the desktop opens it:
// by its name (a desktop entry, a script, an executable or installer, a Java
// or Flatpak launcher, a web page or SVG picture, whose script the browser
// runs) or by its first bytes (a "#!" line, an ELF or Windows executable, a
// desktop entry or a web page under any name). Such a file opens only after
// the user has confirmed it.
bool MayRunAsProgram(std::string_view name, std::string_view head);
std::string OpenProgramQuestion(std::string_view name);

// The whole text as a decimal 64-bit number (GetFileSize's answer).
std::optional<std::int64_t> ParseFileSize(const std::string& text);

class TFileTransfer : public TFeature {
 public:
  TFileTransfer(TMainForm& form, TNavigation& navigation);
  ~TFileTransfer() override;
  TFileTransfer(const TFileTransfer&) = delete;
  TFileTransfer& operator=(const TFileTransfer&) = delete;

  // The folder of local copies, ending in "/".
  const std::string& LocalFolder() const { return localFolder_; }
  std::string LocalPath(const std::string& name) const { return localFolder_ + name; }
  // A new attachment name for the file the user chose (FileNameTemp).
  std::string NewAttachmentName(bool examImage = false) const;

  // Page handlers.
  void FileDownloding(const std::string& AFiles, bool DialogShowFlag, bool FileOpenFlag,
                      const std::string& PicId);
  void FileUpload(const std::string& APath, const std::string& FileDatabaseName);
  // The same upload whose success runs `then` instead of the action of the
  // place on top: the caller's screen may be gone or covered by another by then.
  // With `unreached`, a file server that could not be reached runs it instead
  // of the "try again" toast: the caller keeps the file to send later.
  void FileUploadThen(const std::string& APath, const std::string& FileDatabaseName,
                      std::function<void()> then, std::function<void()> unreached = nullptr);

  // A file chosen for a send that waits for the server is copied aside, in
  // the data folder, under the name it will have on the file server: the
  // user may move or change the chosen one meanwhile. False when it could
  // not be copied (logged); nothing is kept then.
  bool KeepChosenForLater(const std::string& FileDatabaseName);
  // The copy kept under that name goes to the file server, with no dialog
  // and nothing of a dialog transfer touched, and is let go once the server
  // holds it. `done` says whether the server holds it now (true too when no
  // copy is kept: it went before).
  void SendKeptUpload(const std::string& FileDatabaseName, std::function<void(bool stored)> done);
  // The send that would have named it was given up.
  void ForgetKeptUpload(const std::string& FileDatabaseName);
  // A picture fetched for a screen that stays where it is (the home card, the
  // side panel): no dialog and no place's completion; `done` alone runs, with
  // the local copy's path, once the file is here. A name the server lacks, a
  // refused name or a failed connection runs nothing.
  void FetchInBackground(const std::string& name,
                         std::function<void(const std::string& path)> done);
  void OpenFile(const std::string& Id);
  bool FileOpenPermision(const std::string& AFilePath, const std::string& AFileName);
  bool FileOpenPermisionV2(const std::string& AFilePath, const std::string& AFileName,
                           const std::string& ProgPId, const std::string& PlaceId);
  std::string AttachedFiles(const std::string& FileName);
  void AttachedFilesV2(const std::string& FileName, const std::string& ProgPId,
                       const std::string& PlaceId);
  std::string Upload(const std::string& Id, const std::string& FileName,
                     const std::string& FileDestination, const std::string& ProgPId);
  std::string DownLoad(const std::string& Id, const std::string& FileName,
                       const std::string& FileDestination, const std::string& ProgPId);

  // Page builders used by the lists that show pictures.
  bool FileDisplayPermision(const std::string& AFilePath, const std::string& AFileName,
                            const std::string& APicId, const std::string& ProgPId);
  std::string PicIsExist(const std::string& Pic, const std::string& PicId,
                         const std::string& ProgPId);
  // The picture to show for a server picture name in element id: the local
  // copy, or a placeholder while it is fetched into that element.
  std::string PictureFor(const std::string& pic, const std::string& id) {
    return PicIsExist(pic, id, "");
  }
  // PictureFor as a function for the list builders.
  std::function<std::string(const std::string& pic, const std::string& id)> Pictures() {
    return [this](const std::string& pic, const std::string& id) { return PictureFor(pic, id); };
  }
  // Element PicId is to show picture name from now on: a fetch for it that
  // ends later with another picture leaves it alone. PicIsExist says so
  // itself; a screen that sets a picture by other means says it here.
  void WantPicture(const std::string& PicId, const std::string& name);

  // Progress of the threaded path, on the UI thread.
  void Prog(int APlaceId, int Progress, const std::string& FieldName, TWorkMode AWorkMode,
            const std::string& ImgShowPlaceId);
  void UploadTimerTimer();

  // Work events of the simple path's connection (run on its pool task).
  void FTPWorkBegin(TWorkMode AWorkMode, std::int64_t AWorkCountMax);
  void FTPWork(TWorkMode AWorkMode, std::int64_t AWorkCount);
  void FTPWorkEnd(TWorkMode AWorkMode);

  // Start-up step: the file-size table from "TmFs.xml", when there is one.
  void LoadFileSizeTable();
  // Aborts running transfers and waits for their threads.
  void FormClose() override;
  // The chosen file and a pending download's file belong to the account left.
  void SignOut() override;

  // Where the file server is; the port is fixed in use, open for tests.
  FtpAccount Account;
  // Runs while a simple transfer is on the way; it holds the back step.
  TTimer UploadTimer;
  // Local copies known to be complete (FileName, FileSize), kept in "TmFs.xml".
  TMemTable FileSizeMemTable;

  // The file the user chose last, until it is sent or a section form opens
  // afresh (the floating buttons clear it); the chooser sets it and uploads
  // send only it. Downloads never touch it, so a downloaded file can never be
  // sent as the user's own.
  std::string FileNameTemp;
  // The element the chooser shows the chosen file in.
  std::string FileNameId;
  // The file a simple download with a dialog opens when it ends.
  std::string DownloadedFile;
  bool DownloadFlag = false;
  std::int64_t SFileSize() const { return simple_->SFileSize; }
  int UploadFilePercent() const { return simple_->UploadFilePercent; }

  // One progress report of a threaded transfer (see Prog).
  struct TransferReport {
    int place = 0;
    int progress = 0;
    std::string field;
    TWorkMode mode = TWorkMode::wmRead;
    std::string imgShowPlaceId;
  };
  // A screen that draws its own transfers' progress (the conversation's
  // bubbles): a report it says true to is its alone, and no bar is touched.
  // It may claim an upload it started after it was left, so that its end is
  // still recorded.
  std::function<bool(const TransferReport& report)> ClaimTransfer;
  // Runs beside the progress bar for each report while one of places is on
  // top (the exam's picture boxes); the report names the file without its folder.
  void SetTransferWatch(std::initializer_list<int> places,
                        std::function<void(const TransferReport& report)> watch);
  // A file chosen while place is on top runs action with its name as shown
  // (the conversation asks whether to send it).
  void SetChosenAction(int place, std::function<void(const std::string& shown)> action);
  // The picture shown while a picture is fetched, by the place on top; a
  // place without one shows the avatar.
  void SetPicturePlaceholder(int place, std::string placeholder);
  // What follows a simple upload, by the place on top of the stack. Homework
  // and exam forms go back; the announcement screens add their redraws.
  void SetUploadDoneAction(int place, std::function<void()> action);
  // A form at `place` takes a file dropped onto the window as its attachment,
  // shown in element Id, as if chosen.
  void SetDropTarget(int place, std::string Id);
  // A local file dropped onto the window: true when the form on top took it.
  bool FileDropped(const std::string& path);

  TKelvoFtpCmp& FtpCmp() { return ftpCmp_; }

 private:
  struct SimpleState {
    std::atomic<std::int64_t> SFileSize{0};
    std::atomic<int> UploadFilePercent{0};
    std::atomic<bool> cancel{false};
    // Pool tasks still running; closing waits for them, as they use this feature.
    std::mutex mutex;
    std::condition_variable cv;
    int running = 0;
  };
  enum class UploadOutcome { None, Sent, Failed };
  // Pool work of the simple path; returns its continuation.
  using SimpleWork =
      std::function<std::function<void()>(const std::shared_ptr<SimpleState>&, TFtpClient&)>;
  void RunSimpleTask(SimpleWork work);
  void AttachWorkEvents(TFtpClient& client);

  void RegisterCommands();
  // The simple download of FileDownloding for names already apart: a single
  // attachment or picture name may hold a ",".
  void DownloadNames(std::vector<std::string> names, bool DialogShowFlag, const std::string& PicId);
  int TopPlace() const;
  // A plain remote name; otherwise logged under `where`.
  bool AcceptRemoteName(const std::string& name, const char* where) const;
  // Made when a copy is first written, never merely by building the form.
  void MakeLocalFolder() const;
  // The chosen file or a file inside the local folder; otherwise logged.
  bool AcceptUploadSource(const std::string& path, const char* where) const;
  TFtpParams ThreadedParams(const std::string& ProgPId, const std::string& Id);
  // The row of name whose size equals the local copy's.
  bool RecordedComplete(const std::string& name, std::int64_t localSize);
  // Records the file as complete and saves the table; false when saving failed.
  bool RecordFileSize(const std::string& name, std::int64_t size);
  // The size check of a local copy not recorded as complete: asks the server,
  // then runs onSame (sizes agree, or the server gave no number) or onDiffers.
  void CheckWithServer(const std::string& name, std::int64_t localSize,
                       std::function<void()> onSame, std::function<void()> onDiffers,
                       const char* where);
  // The open check: true when the local copy exists. A copy recorded complete
  // opens at once; another is compared with the server's size and, when that
  // differs, fetched again by refetch.
  bool OpenCheck(const std::string& AFileName, std::function<void()> refetch);
  // Every opening of a downloaded copy: a copy that may run as a program
  // waits for the user's yes.
  void OpenLocalCopy(const std::string& path);
  // A file the user chose (by the chooser or by a drop) becomes the form's
  // attachment, its name shown in element Id.
  void TakeChosenFile(const std::string& path, const std::string& Id);
  void ShowProgressBar(const std::string& ProgPId);
  void SimpleUploadDone(const std::string& APath, const std::string& FileDatabaseName,
                        SimpleUploadResult result,
                        std::function<void()> then);
  void FinishSimpleTransfer();

  TMainForm& form_;
  TNavigation& navigation_;
  // The bundle folder, where the file-size table lies.
  std::string bufferFolder_;
  std::string KeptUploadPath(const std::string& FileDatabaseName) const;
  std::string localFolder_;
  std::shared_ptr<SimpleState> simple_ = std::make_shared<SimpleState>();
  UploadOutcome uploadOutcome_ = UploadOutcome::None;
  std::function<void()> pendingUploadAction_;
  std::map<int, std::string> dropTargets_;
  std::map<int, std::function<void(const TransferReport&)>> transferWatches_;
  std::map<int, std::function<void(const std::string&)>> chosenActions_;
  std::map<int, std::string> placeholders_;
  // A local copy that may run as a program, waiting for the user's answer.
  std::string pendingProgram_;
  std::map<int, std::function<void()>> uploadDoneActions_;
  // The picture each element was last given (WantPicture).
  std::map<std::string, std::string> wantedPictures_;
  bool StillWanted(const std::string& PicId, const std::string& name) const;
  // Answers and pool tasks that arrive after the form is gone do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TKelvoFtpCmp ftpCmp_;
};

}  // namespace kelvo
