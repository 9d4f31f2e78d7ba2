#pragma once
// File transfer with the school's file server: one FTP account, flat remote
// names, passive mode, binary transfers. TFtpClient is one control connection
// on libcurl (used as is by the form's simple path on a pool task);
// TKelvoFtpCmp runs one thread per transfer and reports progress codes to the
// UI thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/UiDispatcher.h"

namespace kelvo {

inline constexpr int kFtpPort = 12345;
inline constexpr const char* kFtpUsername = "Kelvo";
inline constexpr const char* kFtpPassword = "580317264";

// Progress codes handed to TFtpParams::WorkProc.
inline constexpr int kFtpWorkEnded = 101;
inline constexpr int kFtpThreadEnded = 102;
inline constexpr int kFtpThreadFailed = 103;
inline constexpr int kFtpStatusBase = 104;  // + FtpStatus
inline constexpr int kFtpAlreadyRunning = 113;

enum class TWorkMode { wmRead = 0, wmWrite = 1 };

// Status of the connection; code 104 + ordinal.
enum class FtpStatus {
  Resolving,
  Connecting,
  Connected,
  Disconnecting,
  Disconnected,
  StatusText,
  Transfer,
  Ready,
  Aborted
};

struct FtpAccount {
  std::string Host = "127.0.0.1";
  int Port = kFtpPort;
  std::string Username = kFtpUsername;
  std::string Password = kFtpPassword;
};

struct FtpTimeouts {
  long connectMs;
  // Longest wait for a server answer or for data to move.
  long idleMs;
};
// Uploads of the simple path use the download values too: with no limit a
// stalled upload would hold the transfer dialog, and with it the back key,
// for ever.
inline constexpr FtpTimeouts kSimpleFtpTimeouts{5000, 5000};
inline constexpr FtpTimeouts kThreadedFtpTimeouts{2000, 5000};
// Client data ports of the threaded path. They only matter in active mode;
// every transfer here is passive, so the server picks the data port.
inline constexpr int kFtpDataPortMin = 60000;
inline constexpr int kFtpDataPortMax = 63870;

class FtpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Remote files sit directly in the account's start folder, and local copies
// are kept under the same name in one folder, so anything but a plain file name
// (a separator, "." or "..", a drive colon, a control character) could reach
// another folder on either side or smuggle a command into the control channel.
bool IsPlainRemoteName(std::string_view name);

// round(count / total * 100), half to even, kept within 0..100; 0 while the
// total is unknown (0 or less).
int TransferPercent(std::int64_t count, std::int64_t total);

// "a,b," -> {"a", "b"}: an empty last item is dropped, other empty items stay
// (and are refused later as names).
std::vector<std::string> SplitRemoteNames(std::string_view names);

// The size in the last "213 <n>" line of the server's answers; -1 when none.
std::int64_t SizeFromResponses(std::string_view responses);

struct FtpWorkEvents {
  std::function<void(TWorkMode, std::int64_t countMax)> WorkBegin;
  std::function<void(TWorkMode, std::int64_t count)> Work;
  std::function<void(TWorkMode)> WorkEnd;
};

// One control connection. Not thread-safe; each transfer owns its own.
class TFtpClient {
 public:
  TFtpClient(FtpAccount account, FtpTimeouts timeouts);
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  // Optional; set before Connect.
  FtpWorkEvents WorkEvents;
  std::function<void(FtpStatus)> OnStatus;
  // When it turns true, the running operation ends with FtpError.
  void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

  // Each throws FtpError; names must be plain (IsPlainRemoteName).
  void Connect();
  // The server's size of name, or -1 when it holds no such file.
  std::int64_t Size(const std::string& name);
  // Fetches name to localPath through a temporary file beside it, renamed into
  // place only when the whole file has arrived (expectedSize when not -1).
  void Get(const std::string& name, const std::string& localPath, std::int64_t expectedSize);
  // Stores localPath as name (STOR: replaces, never appends).
  void Put(const std::string& localPath, const std::string& name);
  void Delete(const std::string& name);
  void Disconnect();

 private:
  struct Transfer;
  void Prepare(const std::string& url);
  void Perform(const char* what, Transfer* transfer);
  std::string Url(const std::string& name) const;
  void Status(FtpStatus s) {
    if (OnStatus) OnStatus(s);
  }
  static int Progress(void* self, std::int64_t dltotal, std::int64_t dlnow, std::int64_t ultotal,
                      std::int64_t ulnow);

  FtpAccount account_;
  FtpTimeouts timeouts_;
  const std::atomic<bool>* cancel_ = nullptr;
  void* curl_ = nullptr;
  void* multi_ = nullptr;
  Transfer* transfer_ = nullptr;
  std::string responses_;
  char errbuf_[256] = {};
};

// The simple path's download loop, run on a pool task: each plain name whose
// local copy in localFolder is missing or differs in size from the server's is
// fetched; names the server lacks are skipped, and a failed fetch does not stop
// the others.
struct SimpleDownloadResult {
  bool connectFailed = false;
  // Local path of the last name that is now complete locally (fetched, or
  // already there); empty when none.
  std::string lastCompletePath;
};
SimpleDownloadResult FtpSimpleDownload(TFtpClient& client, const std::vector<std::string>& names,
                                       const std::string& localFolder,
                                       const std::function<void(std::int64_t)>& onServerSize);

// The simple upload: stores localPath as name unless the server holds that
// name already. Never throws. Unreached: no connection to the file server,
// so the same upload may well go later; Failed: any other failure.
enum class SimpleUploadResult { Sent, AlreadyOnServer, Unreached, Failed };
SimpleUploadResult FtpSimpleUpload(TFtpClient& client, const std::string& localPath,
                                   const std::string& name);

using TFtpWorcProsPointer =
    std::function<void(int APlaceId, int Progress, const std::string& FieldName,
                       TWorkMode AWorkMode, const std::string& ImgShowPlaceId)>;

// Source paths of the threaded transfers now running. The check for a source in
// flight and its entry are one step, so two starts of the same source can never
// both pass.
class TFtpDwnStrList {
 public:
  bool TryAdd(const std::string& source);
  void Remove(const std::string& source);
  bool Contains(const std::string& source) const;
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> items_;
};

struct TFtpParams {
  std::string Host;
  int Port = kFtpPort;
  std::string Username;
  std::string Password;
  std::string SourceFile;       // download: remote name; upload: local path
  std::string DestinationFile;  // download: local path; upload: remote name
  int PlaceId = 0;
  bool ProgressFlag = true;
  std::string FieldName;
  std::string ImgShowPlaceId;
  std::shared_ptr<TFtpDwnStrList> DwnStrList;
  TWorkMode WorkMode = TWorkMode::wmRead;  // set by the component
  TFtpWorcProsPointer WorkProc;
};

class TKelvoFtpCmp;

// One transfer on a thread of its own, with its own connection.
class TLoadThread {
 public:
  TLoadThread(TKelvoFtpCmp& owner, TFtpParams Aparams);
  // Runs the transfer; true when it ended without error.
  bool Execute();

  TFtpParams Params;
  std::int64_t SFileSize = 0;
  int PreProg = 0;

 private:
  void FTPStatus(FtpStatus status);
  void FTPWorkBegin(TWorkMode mode, std::int64_t countMax);
  void FTPWork(TWorkMode mode, std::int64_t count);
  void FTPWorkEnd(TWorkMode mode);
  void Send(int code, TWorkMode mode);

  TKelvoFtpCmp& owner_;
  TFtpClient IdFTP1;
};

// Starts threaded transfers and outlives them: Close (also run by the
// destructor) aborts what is running and waits for the threads, so no thread
// reports to a form that is gone.
class TKelvoFtpCmp {
 public:
  explicit TKelvoFtpCmp(IUiDispatcher& ui, FtpTimeouts timeouts = kThreadedFtpTimeouts);
  ~TKelvoFtpCmp();
  TKelvoFtpCmp(const TKelvoFtpCmp&) = delete;
  TKelvoFtpCmp& operator=(const TKelvoFtpCmp&) = delete;

  // UI thread. A source already in flight gets 113 and starts nothing; a name
  // that is not plain gets 103 and starts nothing.
  void FileDownlod(TFtpParams Aparams);
  void FileUpload(TFtpParams Aparams);
  // UI thread. Aborts the running transfers and joins their threads; their
  // late reports are dropped.
  void Close();
  // Threads not yet reaped by their end handler.
  std::size_t RunningCount() const;

 private:
  friend class TLoadThread;
  struct Shared;
  void Start(TFtpParams params, TWorkMode mode, const std::string& remoteName);
  void ThreadTerminated(std::uint64_t id, bool ok, const TFtpParams& params);
  // From a transfer thread: runs fn on the UI thread and waits for it, unless
  // the component closes first.
  void DeliverSync(std::function<void()> fn);

  IUiDispatcher& ui_;
  FtpTimeouts timeouts_;
  std::shared_ptr<Shared> shared_;
  struct Running {
    std::uint64_t id;
    std::thread thread;
  };
  std::vector<Running> threads_;  // UI thread only
  std::uint64_t nextId_ = 1;
};

}  // namespace kelvo
