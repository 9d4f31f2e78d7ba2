/*
 * Moves files between the app and an FTP server and decides when a local copy can be opened or
 * shown without fetching it again. There are two routes. The simple path runs a short-lived FTP
 * client on the thread pool, and UploadTimer's Tag (0, 1, 2, 3) drives the page's transfer dialog.
 * The threaded path hands TFtpParams to ftpCmp_ and gets progress back through Prog.
 * FileSizeMemTable, saved in the buffer folder, lists sizes of local copies known to be complete;
 * other copies are checked with the server first. Pool tasks share simple_, posted continuations
 * check alive_, and FormClose waits for running tasks before the object goes.
 */
#include "app/FileTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "net/BufferTable.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"

namespace kelvo {

namespace fs = std::filesystem;

namespace {

// Class name that AddOrRemoveClass adds to hide a progress bar or chip and removes to show it.
constexpr const char* kHidden = "display-none";

// Returns -1 both for a path that cannot be stat'ed and for a non-regular file, so a directory
// counts as missing; RecordFileSize rejects these negative sizes.
std::int64_t LocalFileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// Text after the last '/', or the whole string when there is none; "a/b/" gives "".
std::string FileNamePart(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "12" -> 12; anything that is not a whole number -> 1.
int PlaceNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An empty string, trailing text such as "12a", or a value beyond int all give 1; a leading '-'
  // parses, so "-3" gives -3.
  return ec == std::errc() && end == text.data() + text.size() ? value : 1;
}

// Copies src over dest whole or not at all: through a temporary file beside
// dest, renamed into place.
bool CopyWhole(const std::string& src, const std::string& dest) {
  std::error_code ec;
  // The same file on both sides would otherwise be copied onto itself through the temporary; when
  // either path is missing this reports false and the copy below decides.
  if (fs::equivalent(src, dest, ec)) return true;
  fs::path target(dest);
  // The temporary sits in dest's folder so the rename stays on one filesystem; e.g. dest
  // "/d/a.png" gives "/d/.a.png.XXXXXX", whose Xs mkstemp replaces in place.
  std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  ::close(fd);
  bool ok = fs::copy_file(src, temp, fs::copy_options::overwrite_existing, ec);
  if (ok) {
    // The data is flushed before the rename, so the name never points at a copy whose contents are
    // not yet on disk.
    int sync = ::open(temp.c_str(), O_RDONLY);
    if (sync >= 0) {
      ::fsync(sync);
      ::close(sync);
    }
    // rename replaces dest in one step, so a reader sees the old file or the new one, never half
    // of it.
    ok = ::rename(temp.c_str(), dest.c_str()) == 0;
  }
  // Any failure, whether in the copy or the rename, removes the temporary so no hidden partial
  // files build up.
  if (!ok) {
    LogError("CopyWhole", "cannot copy " + src + " to " + dest + ": " + ec.message());
    ::unlink(temp.c_str());
  }
  return ok;
}

// What runs once an upload has ended: the caller's on success, its own for
// an unreached server, none for another failure (the toast says it).
std::function<void()> UploadAction(SimpleUploadResult result, const std::function<void()>& then,
                                   const std::function<void()>& unreached) {
  // Sent and AlreadyOnServer both count as success; Failed yields nullptr, which leaves the toast
  // to FinishSimpleTransfer.
  switch (result) {
    case SimpleUploadResult::Sent:
    case SimpleUploadResult::AlreadyOnServer:
      return then;
    case SimpleUploadResult::Unreached:
      return unreached;
    case SimpleUploadResult::Failed:
      break;
  }
  return nullptr;
}

// Subfolder of the buffer folder holding chosen files that wait to be sent (see KeptUploadPath).
constexpr const char* kKeptUploadsFolder = "unsent-files";

}  // namespace

// Builds "<userId>[-Exm]-YYMMDDhhmmssmmm[.ext]" from local time, keeping only the chosen file's
// extension.
std::string AttachmentName(std::int64_t userId, std::chrono::system_clock::time_point localNow,
                           const std::string& chosenPath, bool examImage) {
  using namespace std::chrono;
  std::time_t seconds = system_clock::to_time_t(localNow);
  // % keeps the sign of a time before the epoch, so -1500 ms gives -500, which the next line turns
  // into 500.
  auto millis = duration_cast<milliseconds>(localNow.time_since_epoch()).count() % 1000;
  if (millis < 0) millis += 1000;
  std::tm tm{};
  ::localtime_r(&seconds, &tm);
  // With every field in range the stamp is 16 characters; snprintf truncates rather than overruns
  // if a field is wider.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%02d%02d%02d%02d%02d%02d%03d", tm.tm_year % 100,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis));
  std::string name = std::to_string(userId) + (examImage ? "-Exm" : "") + stamp;
  std::string file = FileNamePart(chosenPath);
  // The dot is searched in the file part only, so "/a.b/notes" has no extension.
  auto dot = file.rfind('.');
  if (dot == std::string::npos) return name;
  std::string ext;
  // Only characters isalnum accepts are kept: "x.p-n g" gives "png", and "notes." gives no
  // extension at all.
  for (char c : file.substr(dot + 1))
    if (std::isalnum(static_cast<unsigned char>(c))) ext.push_back(c);
  return ext.empty() ? name : name + "." + ext;
}

// A name passes only if IsPlainRemoteName accepts it and it is none of the app's own data files
// (the size table, exam answers, exam submissions, the settings file with ".ini"), compared
// ignoring letter case.
bool IsLocalCopyName(std::string_view name) {
  if (!IsPlainRemoteName(name)) return false;
  const std::string settings = std::string(kSettingsFileName) + ".ini";
  for (std::string_view own :
       {kFileSizeFile, kExamAnswersFile, kExamSubmissionsFile, std::string_view(settings)}) {
    if (own.size() == name.size() &&
        std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return false;
  }
  return true;
}

// True if the extension is in the list, ignoring case, or if the first bytes look runnable; e.g.
// "notes.txt" starting with "#!/bin/sh" is true, "a.pdf" starting with "%PDF" is false.
bool MayRunAsProgram(std::string_view name, std::string_view head) {
  // Programs, scripts and installers, the launchers of Java and Flatpak, and
  // documents the desktop hands to a web browser, which runs their script.
  static constexpr std::string_view kRunnable[] = {
      "desktop", "sh",         "bash",        "zsh",  "csh",  "ksh", "fish",  "command", "run",
      "bin",     "appimage",   "py",          "pyw",  "pl",   "rb",  "php",   "lua",     "tcl",
      "js",      "jar",        "jnlp",        "exe",  "com",  "bat", "cmd",   "msi",     "scr",
      "ps1",     "vbs",        "wsf",         "deb",  "rpm",  "so",  "out",   "elf",     "x86_64",
      "flatpak", "flatpakref", "flatpakrepo", "snap", "html", "htm", "xhtml", "xht",     "shtml",
      "mht",     "mhtml",      "svg",         "svgz"};
  // Only the last extension counts: "a.sh.txt" is judged as "txt" by name, then by its content.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view runnable : kRunnable)
      if (ext == runnable) return true;
  }
  // A leading byte-order mark is dropped so that the text after it is what gets tested.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  // Leading blanks are skipped for the text tests; at most 15 bytes are kept, exactly the length
  // of "[desktop entry]", so that test can compare whole.
  const std::size_t text = head.find_first_not_of(" \t\r\n");
  std::string start(text == std::string_view::npos ? "" : head.substr(text, 15));
  std::transform(start.begin(), start.end(), start.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A page under another name still opens in a browser when the desktop
  // reads its first bytes.
  const bool page = start.starts_with("<!doctype html") || start.starts_with("<html") ||
                    start.starts_with("<svg") || start.starts_with("<script");
  // These signatures are tested on the untrimmed head, so a "#!" after leading blanks does not
  // count here.
  return head.substr(0, 2) == "#!" ||
         head.substr(0, 4) ==
             "\x7F"
             "ELF" ||
         head.substr(0, 2) == "MZ" || start == "[desktop entry]" || page;
}

// Escapes the name before it goes into the question that OpenLocalCopy shows under
// kConfirmOpenProgram.
std::string OpenProgramQuestion(std::string_view name) {
  return "فایل «" + EscapeUserText(name) +
         "» می‌تواند روی این رایانه برنامه‌ای اجرا کند. فقط اگر فرستنده را می‌شناسید آن را "
         "باز "
         "کنید. باز شود؟";
}

// Accepts only a whole-string int64: "", "12 " and "-" give nullopt, while "-5" is accepted.
std::optional<std::int64_t> ParseFileSize(const std::string& text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// FileSizeMemTable holds one row per local file name with its recorded size.
TFileTransfer::TFileTransfer(TMainForm& form, TNavigation& navigation)
    : UploadTimer(form.Services().Ui, 100),
      FileSizeMemTable({{"FileName", FieldType::Text, 100}, {"FileSize", FieldType::Integer}}),
      form_(form),
      navigation_(navigation),
      ftpCmp_(form.Services().Ui) {
  bufferFolder_ = form.Config().DataFolder();
  // The buffer folder always ends in '/', so KeptUploadPath and BufferPath can append to it
  // directly; an empty setting becomes "/".
  if (bufferFolder_.empty() || bufferFolder_.back() != '/') bufferFolder_ += '/';
  // '/' is appended even when one is already there; a doubled slash resolves to the same path.
  localFolder_ = form.Config().LocalFilesFolder() + "/";
  Account.Host = form.Config().FtpHost;
  const std::string& port = form.Config().FtpPort;
  int number = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  // Only a whole decimal from 1 to 65535 is taken; anything else leaves Account.Port as it was and
  // logs kFtpPort as the port in use.
  if (ec == std::errc() && end == port.data() + port.size() && number > 0 && number < 65536)
    Account.Port = number;
  else
    LogError("FileTransfer",
             "FTP port \"" + port + "\" is not a port; using " + std::to_string(kFtpPort));
  UploadTimer.OnTimer = [this] { UploadTimerTimer(); };
  // A simple upload holds the back step until it ends.
  navigation_.HoldsBackStep = [this] { return UploadTimer.Enabled(); };
  form_.FileDropped = [this](const std::string& path) { return FileDropped(path); };
  // The size table is read during the BufferTables startup phase, not here.
  form_.AddStartupStep(StartupPhase::BufferTables, [this] { LoadFileSizeTable(); });
  // The work-mode page's school picture waits as a school.
  SetPicturePlaceholder(kPlaceMainPage, "../svg/university.svg");
  // Accepting opens the path held in pendingProgram_ and empties it in the same step, so a second
  // accept opens nothing; declining just forgets the path.
  navigation_.SetConfirmAction(
      kConfirmOpenProgram,
      [this](const std::string&) {
        if (!pendingProgram_.empty())
          form_.Functions.OpenURLorFile(std::exchange(pendingProgram_, ""));
      },
      [this](const std::string&) { pendingProgram_.clear(); });
  // Registration comes last, after the hooks and the confirm action are in place.
  RegisterCommands();
}

// Hooks are unhooked first so the form cannot call into this object; FormClose then waits for pool
// tasks, and alive_ set to false makes continuations already queued do nothing.
TFileTransfer::~TFileTransfer() {
  navigation_.HoldsBackStep = nullptr;
  form_.FileDropped = nullptr;
  FormClose();
  *alive_ = false;
}

// Command names are kept as the pages send them, spelling included.
void TFileTransfer::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("FileDownloding", this, &TFileTransfer::FileDownloding);
  c.Register("FileUpload", this, &TFileTransfer::FileUpload);
  c.Register("OpenFile", this, &TFileTransfer::OpenFile);
  c.Register("FileOpenPermision", this, &TFileTransfer::FileOpenPermision);
  c.Register("FileOpenPermisionV2", this, &TFileTransfer::FileOpenPermisionV2);
  // The command of the attachment links in markup: the name was written
  // with CommandArg, and a name may hold blanks, "," or parentheses.
  // The attachment links send the name whole (KelvoCommand): a "%41" in it
  // is the file's own text.
  c.Register("AttachedFiles", [this](const std::string& FileName) { AttachedFiles(FileName); });
  c.Register("AttachedFilesV2", this, &TFileTransfer::AttachedFilesV2);
  c.Register("Upload", this, &TFileTransfer::Upload);
  c.Register("DownLoad", this, &TFileTransfer::DownLoad);
}

// One action per place; a later call replaces the earlier one.
void TFileTransfer::SetUploadDoneAction(int place, std::function<void()> action) {
  uploadDoneActions_[place] = std::move(action);
}

// The extension comes from FileNameTemp, so with no file chosen the name has no extension.
std::string TFileTransfer::NewAttachmentName(bool examImage) const {
  return AttachmentName(form_.UserID, form_.Services().Clock.Now(), FileNameTemp, examImage);
}

// Per-place tables (actions, watches, placeholders, drop targets) are looked up by this place,
// i.e. whatever is on top of the stack at call time.
int TFileTransfer::TopPlace() const {
  return form_.Stack.empty() ? kPlaceFirstPage : form_.Stack.back();
}

// At most 200 characters of a refused name reach the log.
bool TFileTransfer::AcceptRemoteName(const std::string& name, const char* where) const {
  if (IsLocalCopyName(name)) return true;
  LogError(where, "refused remote name \"" + name.substr(0, 200) + "\"");
  return false;
}

void TFileTransfer::MakeLocalFolder() const {
  std::error_code ec;
  // create_directories is true only when it made a folder, so owner-only permissions are set on a
  // new folder and an existing one is left alone.
  if (fs::create_directories(localFolder_, ec))
    fs::permissions(localFolder_, fs::perms::owner_all, ec);
  if (ec) LogError("FileTransfer", "cannot make " + localFolder_ + ": " + ec.message());
}

bool TFileTransfer::AcceptUploadSource(const std::string& path, const char* where) const {
  std::error_code ec;
  // An empty path never counts as chosen, even when FileNameTemp is empty too.
  bool chosen = !path.empty() && path == FileNameTemp;
  // The path must be the file the user chose or lie inside the local folder, and it must be a
  // regular file.
  bool inside = !PathInsideFolder(path, localFolder_).empty();
  if ((chosen || inside) && fs::is_regular_file(path, ec)) return true;
  LogError(where, "refused to send " + path.substr(0, 200) +
                      ": neither the chosen file nor a file of the local folder");
  return false;
}

// ---- the simple path ----

void TFileTransfer::FileDownloding(const std::string& AFiles, bool DialogShowFlag,
                                   bool /*FileOpenFlag*/, const std::string& PicId) {
  // The file-open flag is ignored; the dialog flag and picture id decide what happens after the
  // download.
  DownloadNames(SplitRemoteNames(AFiles), DialogShowFlag, PicId);
}

void TFileTransfer::DownloadNames(std::vector<std::string> names, bool DialogShowFlag,
                                  const std::string& PicId) {
  if (DialogShowFlag) {
    form_.Functions.PreLoader(1);
    // Only a download with a dialog owns the dialog's state; a silent picture
    // fetch must not turn a running upload's dialog into a download's.
    DownloadFlag = true;
    DownloadedFile.clear();
    // Tag 0 keeps the dialog closed until FTPWorkBegin posts Tag 1.
    UploadTimer.Tag = 0;
    UploadTimer.SetEnabled(true);
  }
  // Refused names are skipped like names the server lacks; a refused first
  // name shows no picture.
  std::string first = names.empty() || !IsLocalCopyName(names.front()) ? "" : names.front();
  std::erase_if(names, [](const std::string& name) { return !IsLocalCopyName(name); });
  MakeLocalFolder();
  // The folder is captured by value so the pool thread never reads localFolder_.
  RunSimpleTask([this, names, first, DialogShowFlag, PicId, folder = localFolder_](
                    const std::shared_ptr<SimpleState>& state, TFtpClient& client) {
    if (DialogShowFlag) AttachWorkEvents(client);
    SimpleDownloadResult result = FtpSimpleDownload(client, names, folder, [&](std::int64_t size) {
      // A silent fetch never touches simple_'s size, which may belong to a running dialog.
      if (DialogShowFlag) state->SFileSize = size;
    });
    return [this, result, first, DialogShowFlag, PicId] {
      // When the connection failed, the dialog and preloader are closed only if this download
      // opened them.
      if (result.connectFailed) {
        if (DialogShowFlag) {
          UploadTimer.SetEnabled(false);
          form_.Functions.PreLoader(0);
          form_.Functions.Toast(kTryAgainToast);
        }
        return;
      }
      if (DialogShowFlag) {
        DownloadedFile = result.lastCompletePath;
        // On the next tick FinishSimpleTransfer opens DownloadedFile, or shows kNoFileToast when
        // no file arrived.
        UploadTimer.Tag = 3;
      }
      // The picture is set only for a real PicId whose wanted name is still this one, so a late
      // fetch cannot replace a newer picture.
      if (PicId != "0" && IsPlainRemoteName(first) && StillWanted(PicId, first))
        form_.Functions.SetImage(LocalPath(first), PicId);
    };
  });
}

void TFileTransfer::FileUpload(const std::string& APath, const std::string& FileDatabaseName) {
  // With no action given, SimpleUploadDone uses the action registered for the current place.
  FileUploadThen(APath, FileDatabaseName, nullptr);
}

void TFileTransfer::FileUploadThen(const std::string& APath, const std::string& FileDatabaseName,
                                   std::function<void()> then, std::function<void()> unreached) {
  // A refused source or name ends here with the preloader off and a toast; the timer and dialog
  // never start.
  if (!AcceptUploadSource(APath, "FileUpload") ||
      !AcceptRemoteName(FileDatabaseName, "FileUpload")) {
    form_.Functions.PreLoader(0);
    form_.Functions.Toast(kTryAgainToast);
    return;
  }
  // DownloadFlag false marks the dialog as an upload's, which picks its caption and its ending.
  DownloadFlag = false;
  uploadOutcome_ = UploadOutcome::None;
  UploadTimer.Tag = 0;
  UploadTimer.SetEnabled(true);
  RunSimpleTask([this, APath, FileDatabaseName, then = std::move(then),
                 unreached = std::move(unreached)](const std::shared_ptr<SimpleState>&,
                                                   TFtpClient& client) {
    AttachWorkEvents(client);
    const SimpleUploadResult result = FtpSimpleUpload(client, APath, FileDatabaseName);
    return [this, APath, FileDatabaseName, result, then, unreached] {
      SimpleUploadDone(APath, FileDatabaseName, result, UploadAction(result, then, unreached));
    };
  });
}

// ---- files kept for sends that wait ----

std::string TFileTransfer::KeptUploadPath(const std::string& FileDatabaseName) const {
  // No check is made here; every caller vets FileDatabaseName first.
  return bufferFolder_ + kKeptUploadsFolder + "/" + FileDatabaseName;
}

// Keeps a copy of the chosen file under its remote name; false when the file or name is refused or
// the copy fails.
bool TFileTransfer::KeepChosenForLater(const std::string& FileDatabaseName) {
  if (!AcceptUploadSource(FileNameTemp, "KeepChosenForLater") ||
      !AcceptRemoteName(FileDatabaseName, "KeepChosenForLater"))
    return false;
  const std::string folder = bufferFolder_ + kKeptUploadsFolder;
  std::error_code ec;
  if (fs::create_directories(folder, ec)) fs::permissions(folder, fs::perms::owner_all, ec);
  return CopyWhole(FileNameTemp, KeptUploadPath(FileDatabaseName));
}

void TFileTransfer::SendKeptUpload(const std::string& FileDatabaseName,
                                   std::function<void(bool stored)> done) {
  const std::string path = KeptUploadPath(FileDatabaseName);
  std::error_code ec;
  // With nothing to send (empty or refused name, or no kept file), done(true) is called so the
  // caller treats the entry as settled.
  if (FileDatabaseName.empty() || !AcceptRemoteName(FileDatabaseName, "SendKeptUpload") ||
      !fs::is_regular_file(path, ec)) {
    done(true);
    return;
  }
  RunSimpleTask([this, path, FileDatabaseName, done = std::move(done)](
                    const std::shared_ptr<SimpleState>&, TFtpClient& client) {
    // No work events are attached, so this send never shows the transfer dialog.
    const SimpleUploadResult result = FtpSimpleUpload(client, path, FileDatabaseName);
    return [this, path, FileDatabaseName, result, done] {
      const bool stored =
          result == SimpleUploadResult::Sent || result == SimpleUploadResult::AlreadyOnServer;
      if (stored) {
        // Opened from its card later, the file is here already.
        MakeLocalFolder();
        // The kept file is copied into the local folder and its size recorded; the kept copy is
        // removed even if that copy failed.
        if (CopyWhole(path, LocalPath(FileDatabaseName))) RecordFileSize(FileDatabaseName, LocalFileSize(path));
        ForgetKeptUpload(FileDatabaseName);
      }
      done(stored);
    };
  });
}

void TFileTransfer::ForgetKeptUpload(const std::string& FileDatabaseName) {
  // Refused names return quietly after AcceptRemoteName logs them.
  if (FileDatabaseName.empty() || !AcceptRemoteName(FileDatabaseName, "ForgetKeptUpload")) return;
  std::error_code ec;
  fs::remove(KeptUploadPath(FileDatabaseName), ec);
}

void TFileTransfer::FetchInBackground(const std::string& name,
                                      std::function<void(const std::string& path)> done) {
  if (!AcceptRemoteName(name, "FetchInBackground")) return;
  MakeLocalFolder();
  // Nothing of the dialog's state is touched: a dialog download or upload
  // may be running, and its own ending must stay its own.
  RunSimpleTask([this, name, done = std::move(done), folder = localFolder_](
                    const std::shared_ptr<SimpleState>&, TFtpClient& client) {
    const SimpleDownloadResult result = FtpSimpleDownload(client, {name}, folder, nullptr);
    return [this, name, done, result] {
      // Failure, including a name the server lacks (no complete path), ends silently; done runs
      // only with a downloaded path.
      if (result.connectFailed || result.lastCompletePath.empty()) return;
      RecordFileSize(name, LocalFileSize(result.lastCompletePath));
      if (done) done(result.lastCompletePath);
    };
  });
}

// These events arrive on the pool thread; FTPWork writes simple_ from there and FTPWorkBegin posts
// its Tag change to the UI.
void TFileTransfer::AttachWorkEvents(TFtpClient& client) {
  client.WorkEvents.WorkBegin = [this](TWorkMode m, std::int64_t n) { FTPWorkBegin(m, n); };
  client.WorkEvents.Work = [this](TWorkMode m, std::int64_t n) { FTPWork(m, n); };
  client.WorkEvents.WorkEnd = [this](TWorkMode m) { FTPWorkEnd(m); };
}

// Runs work on the pool with a connection of its own, then its continuation on
// the UI thread unless the form has gone. Closing waits for these tasks, since
// their work events reach this feature.
void TFileTransfer::RunSimpleTask(SimpleWork work) {
  // The task holds its own shared_ptrs, so simple_ and the alive flag outlive this object while
  // the task runs.
  auto state = simple_;
  auto alive = alive_;
  IUiDispatcher& ui = form_.Services().Ui;
  {
    std::lock_guard lock(state->mutex);
    // running is raised before the task is queued so that FormClose, which waits for zero, counts
    // it.
    ++state->running;
  }
  // Account is copied so a later change does not reach a task already running.
  form_.Services().Pool.Run([state, alive, &ui, work = std::move(work), account = Account] {
    std::function<void()> then;
    {
      // The client is scoped so its connection is closed before the continuation is posted.
      TFtpClient client(account, kSimpleFtpTimeouts);
      client.SetCancelFlag(&state->cancel);
      then = work(state, client);
    }
    ui.Post([alive, then = std::move(then)] {
      // alive is read on the UI thread when the continuation runs, not when it was posted; an
      // empty continuation is skipped.
      if (*alive && then) then();
    });
    std::lock_guard lock(state->mutex);
    // running drops only after the post, and notify_all wakes FormClose.
    --state->running;
    state->cv.notify_all();
  });
}

void TFileTransfer::SimpleUploadDone(const std::string& APath, const std::string& FileDatabaseName,
                                     SimpleUploadResult result, std::function<void()> then) {
  const bool failed =
      result == SimpleUploadResult::Failed || result == SimpleUploadResult::Unreached;
  uploadOutcome_ = failed ? UploadOutcome::Failed : UploadOutcome::Sent;
  pendingUploadAction_ = nullptr;
  // A failure's own action: a file server out of reach, which the caller
  // takes in hand (and says so).
  if (failed) pendingUploadAction_ = std::move(then);
  if (!failed) {
    // The path this upload was given: the user may have chosen another file
    // since it started.
    MakeLocalFolder();
    // The copy's result is not checked; the upload still counts as sent.
    CopyWhole(APath, LocalPath(FileDatabaseName));
    FileNameTemp.clear();
    if (then) {
      pendingUploadAction_ = std::move(then);
    } else {
      // The place's action is used only when the caller gave none.
      auto action = uploadDoneActions_.find(TopPlace());
      if (action != uploadDoneActions_.end()) pendingUploadAction_ = action->second;
    }
  }
  // A failed upload keeps the form open and the file chosen, so that the user
  // can send again after the "try again" toast.
  if (UploadTimer.Enabled()) {
    // The place's reaction waits for the dialog to end: a back step is
    // ignored while the transfer timer runs.
    UploadTimer.Tag = 3;
  } else if (auto run = std::exchange(pendingUploadAction_, nullptr)) {
    run();
  }
  form_.Functions.PreLoader(0);
}

void TFileTransfer::FTPWorkBegin(TWorkMode, std::int64_t AWorkCountMax) {
  // A zero or unknown count keeps the size set earlier, for example by the download's size
  // callback.
  if (AWorkCountMax > 0) simple_->SFileSize = AWorkCountMax;
  auto alive = alive_;
  form_.Services().Ui.Post([this, alive] {
    if (*alive) UploadTimer.Tag = 1;
  });
}

void TFileTransfer::FTPWork(TWorkMode, std::int64_t AWorkCount) {
  // Read by Tag 2 of the timer on every tick.
  simple_->UploadFilePercent = TransferPercent(AWorkCount, simple_->SFileSize);
}

// The dialog ends with the transfer's continuation rather than here: only it
// knows whether the upload failed and which file a download is to open.
void TFileTransfer::FTPWorkEnd(TWorkMode) {}

// Tag 0 waits; Tag 1 opens the dialog once and moves to 2; Tag 2 pushes the percent on each tick;
// Tag 3 ends the transfer.
void TFileTransfer::UploadTimerTimer() {
  TTimer& timer = UploadTimer;
  TFunctions& f = form_.Functions;
  switch (timer.Tag) {
    case 1:
      timer.Tag = 2;
      f.CallPage(
          PageCallText("uploade", {Quoted(DownloadFlag ? kReceivingCaption : kSendingCaption)}));
      f.PreLoader(0);
      break;
    case 2:
      f.CallPage(PageCallText("UploadePercent", {Bare(UploadFilePercent())}));
      break;
    case 3:
      FinishSimpleTransfer();
      break;
    default:
      break;
  }
}

void TFileTransfer::FinishSimpleTransfer() {
  TFunctions& f = form_.Functions;
  f.PreLoader(0);
  // The timer stops before the page call so the dialog cannot tick again after it closes.
  UploadTimer.SetEnabled(false);
  f.CallPage(PageCallText("UploadeDialogClose", {}));
  if (!DownloadFlag) {
    // The action is taken out first so it runs once even if Finish is reached again.
    auto run = std::exchange(pendingUploadAction_, nullptr);
    const bool failed = uploadOutcome_ == UploadOutcome::Failed;
    // A failure with an action of its own is said by that action.
    if (!failed || !run) f.Toast(failed ? kTryAgainToast : kUploadSavedToast);
    if (run) run();
    return;
  }
  if (!DownloadedFile.empty())
    OpenLocalCopy(std::exchange(DownloadedFile, ""));
  else
    f.Toast(kNoFileToast);
}

// ---- the threaded path ----

TFtpParams TFileTransfer::ThreadedParams(const std::string& ProgPId, const std::string& Id) {
  TFtpParams p;
  p.Host = Account.Host;
  p.Port = Account.Port;
  p.Username = Account.Username;
  p.Password = Account.Password;
  // A ProgPId that is not a whole number gives place 1, and Prog names its bar and chip after this
  // number.
  p.PlaceId = PlaceNumber(ProgPId);
  p.ProgressFlag = true;
  p.ImgShowPlaceId = Id;
  p.DwnStrList = form_.FtpDwnStrList;
  p.WorkProc = [this](int place, int code, const std::string& field, TWorkMode mode,
                      const std::string& img) { Prog(place, code, field, mode, img); };
  return p;
}

std::string TFileTransfer::Upload(const std::string& Id, const std::string& FileName,
                                  const std::string& FileDestination, const std::string& ProgPId) {
  TFtpParams p = ThreadedParams(ProgPId, Id);
  // The upload is sent from a copy in the local folder under the remote name, which is the file
  // Prog measures when the transfer ends.
  const std::string local = LocalPath(FileDestination);
  const bool accepted =
      AcceptUploadSource(FileName, "Upload") && AcceptRemoteName(FileDestination, "Upload");
  if (accepted) MakeLocalFolder();
  if (!accepted || !CopyWhole(FileName, local)) {
    // Reported as the component reports a transfer that failed, so that the
    // caller's progress (the chat message, the exam picture) ends.
    Prog(p.PlaceId, kFtpThreadFailed, FileDestination, TWorkMode::wmWrite, Id);
    return "";
  }
  p.SourceFile = local;
  p.DestinationFile = FileDestination;
  p.FieldName = FileDestination;
  ftpCmp_.FileUpload(std::move(p));
  ShowProgressBar(ProgPId);
  // The chosen file is cleared once handed over, so it cannot be sent again through the simple
  // path.
  FileNameTemp.clear();
  return "";
}

std::string TFileTransfer::DownLoad(const std::string& Id, const std::string& FileName,
                                    const std::string& /*FileDestination*/,
                                    const std::string& ProgPId) {
  TFtpParams p = ThreadedParams(ProgPId, Id);
  if (!AcceptRemoteName(FileName, "DownLoad")) {
    Prog(p.PlaceId, kFtpThreadFailed, FileName, TWorkMode::wmRead, Id);
    return "";
  }
  MakeLocalFolder();
  // The destination argument is ignored: downloads always land in the local folder.
  p.SourceFile = FileName;
  p.DestinationFile = LocalPath(FileName);
  // FieldName is the full local path, so Prog's read branch can open the file or set the picture
  // from it.
  p.FieldName = p.DestinationFile;
  ftpCmp_.FileDownlod(std::move(p));
  return "";
}

void TFileTransfer::ShowProgressBar(const std::string& ProgPId) {
  form_.Functions.AddOrRemoveClass(false, kHidden, "Pr" + ProgPId);
}

void TFileTransfer::Prog(int APlaceId, int Progress, const std::string& FieldName,
                         TWorkMode AWorkMode, const std::string& ImgShowPlaceId) {
  TFunctions& f = form_.Functions;
  // A ClaimTransfer hook that returns true takes the report entirely.
  if (ClaimTransfer && ClaimTransfer({APlaceId, Progress, FieldName, AWorkMode, ImgShowPlaceId}))
    return;
  const std::string bar = "Pr" + std::to_string(APlaceId);
  const std::string chip = std::to_string(APlaceId) + "ChipCell";
  // The watch is chosen by the place on top when the report arrives, not when the transfer began.
  const auto watch = transferWatches_.find(TopPlace());
  const bool watched = watch != transferWatches_.end();
  auto tellWatch = [&] {
    if (watched)
      watch->second({APlaceId, Progress, FileNamePart(FieldName), AWorkMode, ImgShowPlaceId});
  };
  // Values 1 to 100 are percentages for the bar.
  if (Progress >= 1 && Progress <= 100) {
    f.SetProgressbarValue("#" + bar, Progress);
  } else if (Progress == kFtpThreadEnded) {
    // An upload names only the remote file; its local copy is the one of
    // that name in the local folder, so both kinds are recorded there.
    const std::string path = AWorkMode == TWorkMode::wmWrite ? LocalPath(FieldName) : FieldName;
    RecordFileSize(FileNamePart(path), LocalFileSize(path));
    if (AWorkMode == TWorkMode::wmWrite) {
      f.Toast(kUploadedToast);
      f.AddOrRemoveClass(true, kHidden, bar);
      // A watched picture's chip and dimming end with its upload as with a download.
      if (watched) {
        tellWatch();
        f.AddOrRemoveClass(true, kHidden, chip);
      }
      return;
    }
    // A picture id shows the file as that picture; without one the file is opened, which may ask
    // first.
    if (!ImgShowPlaceId.empty())
      f.SetImage(FieldName, ImgShowPlaceId);
    else
      OpenLocalCopy(FieldName);
    tellWatch();
    f.AddOrRemoveClass(true, kHidden, bar);
    f.AddOrRemoveClass(true, kHidden, chip);
  } else if (Progress == kFtpThreadFailed || Progress == kFtpStatusBase + 6) {
    tellWatch();
  } else if (Progress == kFtpStatusBase + 1) {
    f.AddOrRemoveClass(true, "progressbar-infinite", bar);
    f.AddOrRemoveClass(false, kHidden, bar);
    f.AddOrRemoveClass(false, kHidden, chip);
    tellWatch();
  }
}

void TFileTransfer::SetTransferWatch(std::initializer_list<int> places,
                                     std::function<void(const TransferReport&)> watch) {
  // The same watch is stored for each listed place, replacing any earlier one.
  for (int place : places) transferWatches_[place] = watch;
}

void TFileTransfer::SetChosenAction(int place, std::function<void(const std::string&)> action) {
  chosenActions_[place] = std::move(action);
}

void TFileTransfer::SetPicturePlaceholder(int place, std::string placeholder) {
  placeholders_[place] = std::move(placeholder);
}

// ---- local copies known complete ----

void TFileTransfer::LoadFileSizeTable() {
  LoadBufferTable(FileSizeMemTable, bufferFolder_, kFileSizeFile);
}

// A copy is complete only if both name and size match a row; e.g. recorded 2048 with 1024 on disk
// gives false, so the server is asked.
bool TFileTransfer::RecordedComplete(const std::string& name, std::int64_t localSize) {
  const TMemTable& t = FileSizeMemTable;
  for (const auto& row : t.AllRows())
    if (t.ValueIn(row, "FileName").AsString() == name &&
        t.ValueIn(row, "FileSize").AsInteger() == localSize)
      return true;
  return false;
}

bool TFileTransfer::RecordFileSize(const std::string& name, std::int64_t size) {
  // A missing file (-1) records nothing and returns false.
  if (size < 0) return false;
  TMemTable& t = FileSizeMemTable;
  // One row per name: a stale row left in front would send every later open
  // of the file to the server again.
  t.SetFiltered(false);
  if (t.Locate("FileName", name))
    t.Edit();
  else
    t.Append();
  t.SetString("FileName", name);
  t.SetInteger("FileSize", size);
  t.Post();
  return t.SaveToFile(BufferPath(bufferFolder_, kFileSizeFile));
}

void TFileTransfer::CheckWithServer(const std::string& name, std::int64_t localSize,
                                    std::function<void()> onSame, std::function<void()> onDiffers,
                                    const char* where) {
  const std::string whereName = where;
  // The name is the lone field of the request: typed, so that a "," or ";" in
  // it stays part of the name.
  form_.Requester.Request(ApiRequest{"GetFileSize", {}, kKindOp, name})
      .Guard(alive_)
      .Quiet()
      .OnText([this, name, localSize, onSame, onDiffers, whereName](const std::string& text) {
        // A size that differs triggers the refetch and records nothing; an unparsable reply still
        // counts as the same but is not recorded.
        auto serverSize = ParseFileSize(text);
        if (serverSize && *serverSize != localSize) {
          onDiffers();
          return;
        }
        // A failed save is logged only for FileDisplayPermision; other callers go on silently.
        if (serverSize && !RecordFileSize(name, localSize) && whereName == "FileDisplayPermision")
          form_.ErrorLog("cannot save " + std::string(kFileSizeFile), whereName);
        onSame();
      })
      .Send();
}

void TFileTransfer::OpenLocalCopy(const std::string& path) {
  // Up to 512 bytes are read for MayRunAsProgram; an unreadable file is judged by its name alone.
  std::string head(512, '\0');
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
  } else {
    head.clear();
  }
  const std::string name = FileNamePart(path);
  if (!MayRunAsProgram(name, head)) {
    form_.Functions.OpenURLorFile(path);
    return;
  }
  // The path waits here for the confirm action set in the constructor.
  pendingProgram_ = path;
  form_.Functions.ConfirmDialog(OpenProgramQuestion(name), kConfirmOpenProgram, "");
}

// False when the name is refused or no local copy exists, so callers download; true when the file
// opened or a server check is pending.
bool TFileTransfer::OpenCheck(const std::string& AFileName, std::function<void()> refetch) {
  if (!AcceptRemoteName(AFileName, "FileOpenPermision")) return false;
  const std::string path = LocalPath(AFileName);
  const std::int64_t size = LocalFileSize(path);
  if (size < 0) return false;
  auto open = [this, path] {
    OpenLocalCopy(path);
    form_.Functions.PreLoader(0);
  };
  if (RecordedComplete(AFileName, size))
    open();
  else
    CheckWithServer(AFileName, size, open, std::move(refetch), "FileOpenPermision");
  return true;
}

// Only the local folder holds local copies, whatever folder the caller names.
bool TFileTransfer::FileOpenPermision(const std::string& /*AFilePath*/,
                                      const std::string& AFileName) {
  // A server mismatch refetches through the dialog download.
  return OpenCheck(AFileName, [this, AFileName] { DownloadNames({AFileName}, true, "0"); });
}

bool TFileTransfer::FileOpenPermisionV2(const std::string& /*AFilePath*/,
                                        const std::string& AFileName, const std::string& ProgPId,
                                        const std::string& PlaceId) {
  // A mismatch refetches through the threaded download with its own progress bar.
  return OpenCheck(AFileName, [this, AFileName, ProgPId, PlaceId] {
    ShowProgressBar(ProgPId);
    DownLoad(PlaceId, AFileName, "", ProgPId);
    form_.Functions.PreLoader(0);
  });
}

std::string TFileTransfer::AttachedFiles(const std::string& FileName) {
  form_.Functions.PreLoader(1);
  // The preloader stays on until the download dialog or the open turns it off.
  if (!FileOpenPermision(localFolder_, FileName)) DownloadNames({FileName}, true, "0");
  return "";
}

void TFileTransfer::AttachedFilesV2(const std::string& FileName, const std::string& ProgPId,
                                    const std::string& PlaceId) {
  form_.Functions.PreLoader(1);
  if (FileOpenPermisionV2(localFolder_, FileName, ProgPId, PlaceId)) return;
  ShowProgressBar(ProgPId);
  DownLoad(PlaceId, FileName, "", ProgPId);
  form_.Functions.PreLoader(0);
}

bool TFileTransfer::FileDisplayPermision(const std::string& /*AFilePath*/,
                                         const std::string& AFileName, const std::string& APicId,
                                         const std::string& ProgPId) {
  if (!AcceptRemoteName(AFileName, "FileDisplayPermision")) return false;
  const std::string path = LocalPath(AFileName);
  const std::int64_t size = LocalFileSize(path);
  if (size < 0) return false;
  // The picture is set only if still wanted for APicId, as the server check may answer late.
  auto show = [this, path, APicId, AFileName] {
    if (APicId != "0" && StillWanted(APicId, AFileName)) form_.Functions.SetImage(path, APicId);
  };
  if (RecordedComplete(AFileName, size)) {
    show();
    return true;
  }
  // On a mismatch the picture is refetched threaded when a progress id is given, otherwise
  // silently.
  CheckWithServer(
      AFileName, size, show,
      [this, AFileName, APicId, ProgPId] {
        if (!ProgPId.empty())
          DownLoad(APicId, AFileName, "", ProgPId);
        else
          DownloadNames({AFileName}, false, APicId);
      },
      "FileDisplayPermision");
  return true;
}

std::string TFileTransfer::PicIsExist(const std::string& Pic, const std::string& PicId,
                                      const std::string& ProgPId) {
  // Recorded first, so an older fetch for the same PicId no longer counts as wanted.
  WantPicture(PicId, Pic);
  if (Pic == kNoPictureName) return "../img/Avatar.png";
  const bool plain = IsLocalCopyName(Pic);
  // The local path is returned while a server check may still be pending; a refetch replaces the
  // picture later.
  if (plain && FileDisplayPermision(localFolder_, Pic, PicId, ProgPId)) return LocalPath(Pic);
  // A place's own picture first; then the loading picture of a list row, the
  // avatar, or nothing where the place says so.
  std::string placeholder;
  const auto own = placeholders_.find(TopPlace());
  // A place registered with an empty placeholder and no ProgPId gets "", i.e. no picture.
  if (own != placeholders_.end() && !own->second.empty())
    placeholder = own->second;
  else if (!ProgPId.empty())
    placeholder = "../gif/PLR.gif";
  else if (own == placeholders_.end())
    placeholder = "../img/Avatar.png";
  // A refused name gets only the placeholder and is never fetched.
  if (!plain) return placeholder;
  if (!ProgPId.empty())
    DownLoad(PicId, Pic, "", ProgPId);
  else
    DownloadNames({Pic}, false, PicId);
  return placeholder;
}

void TFileTransfer::WantPicture(const std::string& PicId, const std::string& name) {
  // Empty and "0" ids are not tracked, and StillWanted accepts any name for an untracked id.
  if (!PicId.empty() && PicId != "0") wantedPictures_[PicId] = name;
}

bool TFileTransfer::StillWanted(const std::string& PicId, const std::string& name) const {
  const auto wanted = wantedPictures_.find(PicId);
  return wanted == wantedPictures_.end() || wanted->second == name;
}

// ---- the file chooser ----

void TFileTransfer::OpenFile(const std::string& Id) {
  FileNameId = Id;
  auto alive = alive_;
  form_.Services().Shell.ChooseFile([this, alive, Id](std::optional<std::string> chosen) {
    // A cancelled or empty choice, or a form that has gone, changes nothing.
    if (!*alive || !chosen || chosen->empty()) return;
    TakeChosenFile(*chosen, Id);
  });
}

void TFileTransfer::TakeChosenFile(const std::string& path, const std::string& Id) {
  FileNameId = Id;
  // FileNameTemp is what AcceptUploadSource treats as chosen and what NewAttachmentName takes its
  // extension from.
  FileNameTemp = path;
  // The name is the user's own text on its way into the page.
  const std::string shown = EscapeUserText(FileNamePart(path));
  form_.Functions.SimpleJsRun(shown, FileNameId);
  // The preview goes to the element "<Id>Img".
  form_.Functions.SetImage(path, FileNameId + "Img");
  const auto action = chosenActions_.find(TopPlace());
  // The place's action receives the escaped name, not the path.
  if (action != chosenActions_.end()) action->second(shown);
}

void TFileTransfer::SetDropTarget(int place, std::string Id) {
  dropTargets_[place] = std::move(Id);
}

bool TFileTransfer::FileDropped(const std::string& path) {
  const auto target = dropTargets_.find(TopPlace());
  // False lets the form handle a drop on a place with no target.
  if (target == dropTargets_.end()) return false;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    LogError("FileDropped", "not a file: " + path.substr(0, 200));
    return true;  // taken all the same: a drop onto a form never navigates
  }
  TakeChosenFile(path, target->second);
  return true;
}

// ---- closing ----

void TFileTransfer::SignOut() {
  // Per-user state is cleared; running transfers are not cancelled.
  FileNameTemp.clear();
  wantedPictures_.clear();
  DownloadedFile.clear();
}

void TFileTransfer::FormClose() {
  ftpCmp_.Close();
  // Tasks see the cancel flag through their clients; the wait below blocks until each task has
  // posted its continuation and lowered running.
  simple_->cancel = true;
  std::unique_lock lock(simple_->mutex);
  simple_->cv.wait(lock, [&] { return simple_->running == 0; });
}

}  // namespace kelvo
