/*
 * Runs FTP downloads and uploads through libcurl, either synchronously or on worker threads that
 * report to a UI dispatcher. TFtpClient keeps one easy handle and one multi handle for a session:
 * each operation calls Prepare to reset the handle, adds its own options, then Perform drives it,
 * while Progress passes cancellation and byte counts through. FtpSimpleDownload and
 * FtpSimpleUpload chain Connect, Size, Get or Put on the caller's thread. TKelvoFtpCmp starts one
 * TLoadThread per transfer on its own std::thread, uses a TFtpDwnStrList to refuse a source
 * already in flight, sends progress through DeliverSync, and posts each thread's end back to the
 * UI, where ThreadTerminated joins it; Close cancels and joins what remains.
 */
#include "net/KelvoFtpCmp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "util/Log.h"

namespace kelvo {

namespace fs = std::filesystem;

namespace {

CURL* Handle(void* p) {
  return static_cast<CURL*>(p);
}

// Owns a curl string list for CURLOPT_QUOTE; it must outlive Perform, because curl reads the list
// while the operation runs, and it is freed when the list goes out of scope.
struct CurlSlist {
  curl_slist* list = nullptr;
  ~CurlSlist() { curl_slist_free_all(list); }
  void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

// Gives -1 for a missing path or anything but a regular file, the same value Size uses for an
// unknown remote size.
std::int64_t LocalSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// Header callback: for FTP, curl passes the server's reply lines here, so responses_ gathers the
// control-channel replies; returning size*n tells curl that every byte was taken.
size_t CollectResponses(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

}  // namespace

// Reads each '\n'-ended line and keeps the number of the last "213 " reply, or -1 if there is
// none; "213 4096\r\n" gives 4096 because from_chars stops at the '\r', and "213 -5" is refused by
// the v >= 0 test.
std::int64_t SizeFromResponses(std::string_view responses) {
  std::int64_t size = -1;
  size_t pos = 0;
  while (pos < responses.size()) {
    size_t end = responses.find('\n', pos);
    if (end == std::string_view::npos) end = responses.size();
    std::string_view line = responses.substr(pos, end - pos);
    if (line.starts_with("213 ")) {
      std::int64_t v = 0;
      auto digits = line.substr(4);
      auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
      // A number too large for a file size is no size at all.
      if (ec == std::errc() && stop != digits.data() && v >= 0) size = v;
    }
    pos = end + 1;
  }
  return size;
}

// Accepts only a single entry name without separators, colons or control bytes; with no CR or LF,
// a name cannot split a quoted SIZE or DELE line into two commands.
bool IsPlainRemoteName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f;
  });
}

// Rounds to the nearest whole percent: 3 of 200 bytes is 1.5, giving 2, and 1 of 200 is 0.5,
// giving 0; a count above the total is clamped to 100.
int TransferPercent(std::int64_t count, std::int64_t total) {
  if (total <= 0 || count <= 0) return 0;
  // nearbyint rounds half to even in the default rounding mode.
  double p = std::nearbyint(static_cast<double>(count) * 100.0 / static_cast<double>(total));
  return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

// Splits at each comma and keeps empty pieces between commas, but drops a trailing empty piece:
// "a,,b," gives "a", "", "b", and an empty input gives nothing.
std::vector<std::string> SplitRemoteNames(std::string_view names) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= names.size()) {
    size_t comma = names.find(',', pos);
    if (comma == std::string_view::npos) {
      if (pos < names.size()) out.emplace_back(names.substr(pos));
      break;
    }
    out.emplace_back(names.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return out;
}

// ---- TFtpClient ----

struct TFtpClient::Transfer {
  // Chooses which curl counter Progress reports; lastCount starts at -1 so the first positive
  // count is always passed on.
  TWorkMode mode;
  std::int64_t lastCount = -1;
};

TFtpClient::TFtpClient(FtpAccount account, FtpTimeouts timeouts)
    : account_(std::move(account)), timeouts_(timeouts) {
  // A function-local static runs curl_global_init once per process, and its initialisation is
  // thread-safe; the result is not checked.
  static const bool initialised = [] {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }();
  (void)initialised;
}

TFtpClient::~TFtpClient() {
  Disconnect();
}

std::string TFtpClient::Url(const std::string& name) const {
  std::string url = "ftp://" + account_.Host + ":" + std::to_string(account_.Port) + "/";
  if (!name.empty()) {
    char* escaped = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
    if (!escaped) throw FtpError("cannot escape a remote name");
    url += escaped;
    curl_free(escaped);
  }
  return url;
}

// Curl's transfer-info callback, run on the thread inside Perform; returning 1 makes curl end with
// CURLE_ABORTED_BY_CALLBACK. Only positive counts that changed reach WorkEvents.Work.
int TFtpClient::Progress(void* p, std::int64_t, std::int64_t dlnow, std::int64_t,
                         std::int64_t ulnow) {
  auto* self = static_cast<TFtpClient*>(p);
  if (self->cancel_ && self->cancel_->load()) return 1;
  Transfer* t = self->transfer_;
  if (t && self->WorkEvents.Work) {
    std::int64_t count = t->mode == TWorkMode::wmRead ? dlnow : ulnow;
    if (count != t->lastCount && count > 0) {
      t->lastCount = count;
      self->WorkEvents.Work(t->mode, count);
    }
  }
  return 0;
}

// Every operation starts from a clean handle; curl_easy_reset keeps the open
// control connection, so one login serves the whole session.
void TFtpClient::Prepare(const std::string& url) {
  // Handles are made on first use; if either one fails, Disconnect frees the other before the
  // throw.
  if (!curl_) {
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (!curl_ || !multi_) {
      Disconnect();
      throw FtpError("cannot create a transfer handle");
    }
  }
  CURL* h = Handle(curl_);
  // The reset drops options a previous operation set, such as NOBODY, QUOTE or UPLOAD, so that
  // they do not carry over into this one.
  curl_easy_reset(h);
  errbuf_[0] = 0;
  responses_.clear();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_USERNAME, account_.Username.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, account_.Password.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf_);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
  // Rounds up to whole seconds with a floor of 1: idleMs 1500 gives 2 and 0 gives 1. Together with
  // a 1 byte/s low-speed limit, a transfer that stalls that long is ended.
  long idleSeconds = std::max(1L, (timeouts_.idleMs + 999) / 1000);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, idleSeconds);
  // Passive mode by PASV: the server is addressed by an IPv4 literal.
  curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L);
  curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);  // binary
  // NOCWD sends the whole path in a single command instead of changing directory first.
  curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  // Large reads: fewer system calls and callbacks per megabyte on a fast link.
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CollectResponses);
  // Size reads the server's replies from responses_ after Perform returns.
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &responses_);
  // Without this, curl never calls Progress, and then neither progress nor cancellation works.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TFtpClient::Progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

// Driven through a multi handle of our own with a short wait: the blocking
// easy interface sleeps up to a second after the answer to PASV before it
// opens the data connection, which on a fast link costs more than the file.
void TFtpClient::Perform(const char* what, Transfer* transfer) {
  CURLM* multi = static_cast<CURLM*>(multi_);
  // transfer_ points at the caller's stack object only while Perform runs; Progress reads it and
  // it is cleared before returning.
  transfer_ = transfer;
  CURLcode rc = CURLE_OK;
  bool done = false;
  if (curl_multi_add_handle(multi, Handle(curl_)) != CURLM_OK) {
    rc = CURLE_FAILED_INIT;
    done = true;
  }
  while (!done) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      rc = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    // Drains every queued message; a CURLMSG_DONE carries the final result of the easy handle.
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE) {
        rc = msg->data.result;
        done = true;
      }
    }
    if (!done && running == 0) break;
    // Waits at most 10 ms for socket activity before driving the transfer again.
    if (!done) curl_multi_poll(multi, nullptr, 0, 10, nullptr);
  }
  // Removing the handle lets the next operation add it again; the control connection stays with
  // the multi handle.
  curl_multi_remove_handle(multi, Handle(curl_));
  transfer_ = nullptr;
  if (rc != CURLE_OK) {
    if (rc == CURLE_ABORTED_BY_CALLBACK) Status(FtpStatus::Aborted);
    // errbuf_ holds curl's own detail when one was written, otherwise the generic text for the
    // code.
    std::string detail = errbuf_[0] ? errbuf_ : curl_easy_strerror(rc);
    throw FtpError(std::string(what) + ": " + detail);
  }
}

// With NOBODY on the root URL, curl logs in and ends without a data transfer, leaving the control
// connection open for the later calls.
void TFtpClient::Connect() {
  Status(FtpStatus::Connecting);
  Prepare(Url(""));
  curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
  Perform("connect", nullptr);
  Status(FtpStatus::Connected);
}

// Returns -1 when the replies hold no 213 line, for example when a missing file makes the server
// answer 550.
std::int64_t TFtpClient::Size(const std::string& name) {
  if (!IsPlainRemoteName(name)) throw FtpError("not a plain remote name");
  Prepare(Url(""));
  CurlSlist quote;
  // Some servers refuse SIZE in ASCII mode; "*" lets a missing file answer 550
  // without failing the whole operation.
  quote.Add("TYPE I");
  quote.Add("*SIZE " + name);
  curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, quote.list);
  Perform("size", nullptr);
  return SizeFromResponses(responses_);
}

// Has no "*" prefix, so a refused DELE fails Perform and throws.
void TFtpClient::Delete(const std::string& name) {
  if (!IsPlainRemoteName(name)) throw FtpError("not a plain remote name");
  Prepare(Url(""));
  CurlSlist quote;
  quote.Add("DELE " + name);
  curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, quote.list);
  Perform("delete", nullptr);
}

namespace {

// On every exit from Get before the rename, the destructor closes the stream and unlinks the
// temporary file; clearing path keeps the finished file.
struct TempFile {
  std::string path;
  FILE* file = nullptr;
  ~TempFile() {
    if (file) std::fclose(file);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

// Returns the bytes written; a short write differs from size*n, which makes curl end the download
// with an error.
size_t WriteToFile(char* data, size_t size, size_t n, void* file) {
  return std::fwrite(data, size, n, static_cast<FILE*>(file)) * size;
}

// Returning 0 at end of file ends the upload; a read error aborts it instead.
size_t ReadFromFile(char* data, size_t size, size_t n, void* file) {
  size_t got = std::fread(data, size, n, static_cast<FILE*>(file));
  if (got == 0 && std::ferror(static_cast<FILE*>(file))) return CURL_READFUNC_ABORT;
  return got * size;
}

}  // namespace

void TFtpClient::Get(const std::string& name, const std::string& localPath,
                     std::int64_t expectedSize) {
  if (!IsPlainRemoteName(name)) throw FtpError("not a plain remote name");
  fs::path dest(localPath);
  TempFile temp;
  // Hidden and with a suffix of its own, so neither the page nor the size
  // check ever takes a partial file for the real one.
  temp.path = (dest.parent_path() / ("." + dest.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.path.data());
  if (fd < 0) {
    // Cleared so that the destructor does not unlink the template name, which mkstemp never
    // created.
    temp.path.clear();
    throw FtpError("cannot create a temporary file beside " + localPath + ": " +
                   std::strerror(errno));
  }
  temp.file = ::fdopen(fd, "wb");
  if (!temp.file) {
    ::close(fd);
    throw FtpError("cannot open a temporary file");
  }

  Prepare(Url(name));
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, &WriteToFile);
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, temp.file);
  Transfer t{TWorkMode::wmRead};
  Status(FtpStatus::Transfer);
  // expectedSize may be -1 when the server's size is unknown.
  if (WorkEvents.WorkBegin) WorkEvents.WorkBegin(TWorkMode::wmRead, expectedSize);
  Perform("download", &t);
  if (WorkEvents.WorkEnd) WorkEvents.WorkEnd(TWorkMode::wmRead);

  // No fsync: a copy that a power cut leaves short or empty is caught by the
  // size checks made before every open and fetched again, and syncing a large
  // file would cost more than the transfer itself.
  if (std::fflush(temp.file) != 0) throw FtpError("cannot write " + localPath);
  std::int64_t got = LocalSize(temp.path);
  // Compared only when a size was expected; after the flush, the size on disk counts every byte
  // curl delivered.
  if (expectedSize >= 0 && got != expectedSize)
    throw FtpError("download of " + name + " ended after " + std::to_string(got) + " of " +
                   std::to_string(expectedSize) + " bytes");
  std::fclose(temp.file);
  temp.file = nullptr;
  // rename replaces any existing file at localPath.
  if (::rename(temp.path.c_str(), localPath.c_str()) != 0)
    throw FtpError("cannot put " + localPath + " in place: " + std::strerror(errno));
  temp.path.clear();
  Status(FtpStatus::Ready);
}

void TFtpClient::Put(const std::string& localPath, const std::string& name) {
  if (!IsPlainRemoteName(name)) throw FtpError("not a plain remote name");
  FILE* file = std::fopen(localPath.c_str(), "rb");
  if (!file) throw FtpError("cannot read " + localPath + ": " + std::strerror(errno));
  // The unique_ptr closes the file on every exit, the throw from Perform included.
  std::unique_ptr<FILE, int (*)(FILE*)> owned(file, &std::fclose);
  std::int64_t size = LocalSize(localPath);

  Prepare(Url(name));
  curl_easy_setopt(Handle(curl_), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(Handle(curl_), CURLOPT_READFUNCTION, &ReadFromFile);
  curl_easy_setopt(Handle(curl_), CURLOPT_READDATA, file);
  // When the local size is unknown, no size is given to curl.
  if (size >= 0) curl_easy_setopt(Handle(curl_), CURLOPT_INFILESIZE_LARGE, curl_off_t{size});
  Transfer t{TWorkMode::wmWrite};
  Status(FtpStatus::Transfer);
  if (WorkEvents.WorkBegin) WorkEvents.WorkBegin(TWorkMode::wmWrite, size);
  Perform("upload", &t);
  if (WorkEvents.WorkEnd) WorkEvents.WorkEnd(TWorkMode::wmWrite);
  Status(FtpStatus::Ready);
}

// Returns at once when no handle exists, so repeated calls and the destructor report no status.
void TFtpClient::Disconnect() {
  if (!curl_ && !multi_) return;
  Status(FtpStatus::Disconnecting);
  if (curl_) curl_easy_cleanup(Handle(curl_));
  // The multi handle holds the open connection; cleaning it up sends QUIT.
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_ = nullptr;
  multi_ = nullptr;
  Status(FtpStatus::Disconnected);
}

// ---- the simple path ----

SimpleDownloadResult FtpSimpleDownload(TFtpClient& client, const std::vector<std::string>& names,
                                       const std::string& localFolder,
                                       const std::function<void(std::int64_t)>& onServerSize) {
  // For each name the server knows, a local copy of the same size counts as complete without a
  // transfer; otherwise it is removed and fetched again. lastCompletePath ends as the last such
  // file. A failed Get is logged and the loop goes on.
  SimpleDownloadResult result;
  std::vector<std::string> plain;
  for (const auto& name : names) {
    if (IsPlainRemoteName(name))
      plain.push_back(name);
    else
      LogError("FileDownloding", "refused remote name \"" + name + "\"");
  }
  // Without any usable name there is no connection, and connectFailed stays false.
  if (plain.empty()) return result;
  try {
    client.Connect();
  } catch (const FtpError& e) {
    LogError("FileDownloding", e.what());
    result.connectFailed = true;
    return result;
  }
  try {
    for (const auto& name : plain) {
      std::string local = localFolder + name;
      std::int64_t serverSize = client.Size(name);
      if (serverSize == -1) continue;
      if (LocalSize(local) == serverSize) {
        result.lastCompletePath = local;
        continue;
      }
      std::error_code ec;
      // A failed removal is ignored; Get replaces the file by rename anyway.
      fs::remove(local, ec);
      if (onServerSize) onServerSize(serverSize);
      try {
        client.Get(name, local, serverSize);
        result.lastCompletePath = local;
      } catch (const FtpError& e) {
        LogError("FileDownloding", e.what());
      }
    }
  } catch (const std::exception& e) {
    LogError("FileDownloding", e.what());
  }
  return result;
}

SimpleUploadResult FtpSimpleUpload(TFtpClient& client, const std::string& localPath,
                                   const std::string& name) {
  try {
    client.Connect();
  } catch (const std::exception& e) {
    LogError("FileUpload", e.what());
    return SimpleUploadResult::Unreached;
  }
  try {
    // Any 213 reply means the name already exists, and it is never overwritten; a name refused by
    // Size's check lands in the catch as Failed.
    if (client.Size(name) != -1) return SimpleUploadResult::AlreadyOnServer;
    client.Put(localPath, name);
    return SimpleUploadResult::Sent;
  } catch (const std::exception& e) {
    LogError("FileUpload", e.what());
    return SimpleUploadResult::Failed;
  }
}

// ---- the threaded path ----

bool TFtpDwnStrList::TryAdd(const std::string& source) {
  // The check and the insert happen under one lock, so two callers can never both add the same
  // source.
  std::lock_guard lock(mutex_);
  if (std::find(items_.begin(), items_.end(), source) != items_.end()) return false;
  items_.push_back(source);
  return true;
}

void TFtpDwnStrList::Remove(const std::string& source) {
  std::lock_guard lock(mutex_);
  auto it = std::find(items_.begin(), items_.end(), source);
  if (it != items_.end()) items_.erase(it);
}

bool TFtpDwnStrList::Contains(const std::string& source) const {
  std::lock_guard lock(mutex_);
  return std::find(items_.begin(), items_.end(), source) != items_.end();
}

std::size_t TFtpDwnStrList::Count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

// State that posted UI work and the transfer threads share with the component;
// posted work holds it, so it outlives a component that closed meanwhile.
struct TKelvoFtpCmp::Shared {
  std::mutex mutex;
  std::condition_variable cv;
  bool closing = false;
  std::atomic<bool> cancel{false};
};

TLoadThread::TLoadThread(TKelvoFtpCmp& owner, TFtpParams Aparams)
    : Params(std::move(Aparams)),
      owner_(owner),
      IdFTP1(FtpAccount{Params.Host, Params.Port, Params.Username, Params.Password},
             owner.timeouts_) {
  // Every client shares the component's cancel flag, so Close stops all transfers at once.
  IdFTP1.SetCancelFlag(&owner.shared_->cancel);
  IdFTP1.OnStatus = [this](FtpStatus s) { FTPStatus(s); };
  // Work callbacks are wired only when progress is asked for; status reports always are.
  if (Params.ProgressFlag) {
    IdFTP1.WorkEvents.WorkBegin = [this](TWorkMode m, std::int64_t max) { FTPWorkBegin(m, max); };
    IdFTP1.WorkEvents.Work = [this](TWorkMode m, std::int64_t count) { FTPWork(m, count); };
    IdFTP1.WorkEvents.WorkEnd = [this](TWorkMode m) { FTPWorkEnd(m); };
  }
}

// Runs on the worker thread. A download needs the server to report a size and is skipped when the
// local file already has that size; an upload deletes an existing remote file first. Any exception
// gives false, and Disconnect always runs.
bool TLoadThread::Execute() {
  bool ok = true;
  try {
    IdFTP1.Connect();
    if (Params.WorkMode == TWorkMode::wmRead) {
      SFileSize = IdFTP1.Size(Params.SourceFile);
      if (SFileSize < 0) throw FtpError("the server holds no " + Params.SourceFile);
      if (LocalSize(Params.DestinationFile) != SFileSize)
        IdFTP1.Get(Params.SourceFile, Params.DestinationFile, SFileSize);
    } else {
      if (IdFTP1.Size(Params.DestinationFile) != -1) IdFTP1.Delete(Params.DestinationFile);
      IdFTP1.Put(Params.SourceFile, Params.DestinationFile);
    }
  } catch (const std::exception& e) {
    LogError("TLoadThread", e.what());
    ok = false;
  }
  IdFTP1.Disconnect();
  return ok;
}

void TLoadThread::Send(int code, TWorkMode mode) {
  if (!Params.WorkProc) return;
  // Params is copied into the task, and the worker blocks until the UI runs it or closing begins.
  owner_.DeliverSync([p = Params, code, mode] {
    p.WorkProc(p.PlaceId, code, p.FieldName, mode, p.ImgShowPlaceId);
  });
}

void TLoadThread::FTPStatus(FtpStatus status) {
  Send(kFtpStatusBase + static_cast<int>(status), Params.WorkMode);
}

void TLoadThread::FTPWorkBegin(TWorkMode, std::int64_t countMax) {
  // Only a positive size replaces SFileSize, which keeps the size from Size when Put's local size
  // is unknown.
  if (countMax > 0) SFileSize = countMax;
}

void TLoadThread::FTPWork(TWorkMode mode, std::int64_t count) {
  int percent = TransferPercent(count, SFileSize);
  // Sending only a changed percent limits how often the worker blocks in DeliverSync.
  if (percent == PreProg) return;
  PreProg = percent;
  Send(percent, mode);
}

void TLoadThread::FTPWorkEnd(TWorkMode mode) {
  Send(kFtpWorkEnded, mode);
}

TKelvoFtpCmp::TKelvoFtpCmp(IUiDispatcher& ui, FtpTimeouts timeouts)
    : ui_(ui), timeouts_(timeouts), shared_(std::make_shared<Shared>()) {}

TKelvoFtpCmp::~TKelvoFtpCmp() {
  Close();
}

void TKelvoFtpCmp::FileDownlod(TFtpParams Aparams) {
  std::string remote = Aparams.SourceFile;
  Start(std::move(Aparams), TWorkMode::wmRead, remote);
}

void TKelvoFtpCmp::FileUpload(TFtpParams Aparams) {
  std::string remote = Aparams.DestinationFile;
  Start(std::move(Aparams), TWorkMode::wmWrite, remote);
}

void TKelvoFtpCmp::Start(TFtpParams params, TWorkMode mode, const std::string& remoteName) {
  // Reports synchronously on the calling thread, unlike the worker's reports.
  auto report = [&](int code) {
    if (params.WorkProc)
      params.WorkProc(params.PlaceId, code, params.FieldName, mode, params.ImgShowPlaceId);
  };
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closing) return;
  }
  if (!IsPlainRemoteName(remoteName)) {
    LogError("TKelvoFtpCmp", "refused remote name \"" + remoteName + "\"");
    report(kFtpThreadFailed);
    return;
  }
  // Without a list from the caller, a fresh one is made, so a duplicate is detected only across
  // calls that share a list.
  if (!params.DwnStrList) params.DwnStrList = std::make_shared<TFtpDwnStrList>();
  // SourceFile is the key for both directions.
  if (!params.DwnStrList->TryAdd(params.SourceFile)) {
    report(kFtpAlreadyRunning);
    return;
  }
  params.WorkMode = mode;
  std::uint64_t id = nextId_++;
  auto load = std::make_shared<TLoadThread>(*this, std::move(params));
  // The thread's last act is the post; the posted task holds load and a copy of shared_, so both
  // outlive the thread.
  threads_.push_back(Running{id, std::thread([this, id, load] {
                               bool ok = load->Execute();
                               auto shared = shared_;
                               ui_.Post([this, shared, id, ok, load] {
                                 {
                                   std::lock_guard lock(shared->mutex);
                                   // Close is joining, so only the list entry is released, and
                                   // threads_ is not touched here.
                                   if (shared->closing) {
                                     load->Params.DwnStrList->Remove(load->Params.SourceFile);
                                     return;
                                   }
                                 }
                                 ThreadTerminated(id, ok, load->Params);
                               });
                             })});
}

// Runs on the UI through the post. Reports the end code, frees the source for a new start, then
// joins and forgets the thread.
void TKelvoFtpCmp::ThreadTerminated(std::uint64_t id, bool ok, const TFtpParams& params) {
  if (params.WorkProc)
    params.WorkProc(params.PlaceId, ok ? kFtpThreadEnded : kFtpThreadFailed, params.FieldName,
                    params.WorkMode, params.ImgShowPlaceId);
  params.DwnStrList->Remove(params.SourceFile);
  auto it =
      std::find_if(threads_.begin(), threads_.end(), [id](const Running& r) { return r.id == id; });
  if (it == threads_.end()) return;
  // The thread has only its return left once it has posted this.
  it->thread.join();
  threads_.erase(it);
}

// done is shared because a waiter released by closing may return before the posted task runs, and
// the task still sets it.
void TKelvoFtpCmp::DeliverSync(std::function<void()> fn) {
  auto shared = shared_;
  auto done = std::make_shared<bool>(false);
  ui_.Post([shared, done, fn = std::move(fn)] {
    {
      std::lock_guard lock(shared->mutex);
      if (shared->closing) return;
    }
    fn();
    std::lock_guard lock(shared->mutex);
    *done = true;
    shared->cv.notify_all();
  });
  std::unique_lock lock(shared->mutex);
  // Wakes on closing too, so a worker never waits on a UI queue during Close.
  shared->cv.wait(lock, [&] { return *done || shared->closing; });
}

void TKelvoFtpCmp::Close() {
  {
    std::lock_guard lock(shared_->mutex);
    // A repeated call returns once closing is set and every thread has been joined.
    if (shared_->closing && threads_.empty()) return;
    shared_->closing = true;
  }
  // Sets the flag that Progress checks, so running transfers abort instead of waiting out their
  // time-outs.
  shared_->cancel = true;
  shared_->cv.notify_all();
  for (auto& r : threads_) r.thread.join();
  threads_.clear();
}

std::size_t TKelvoFtpCmp::RunningCount() const {
  // Counts threads not yet joined, including finished ones whose end is still queued for the UI.
  return threads_.size();
}

}  // namespace kelvo
