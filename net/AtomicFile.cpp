#include "net/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "util/Log.h"

namespace kelvo {
namespace {

std::string Reason(const std::string& step) {
  return step + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename is only durable once the folder itself reaches the disk.
void SyncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool AtomicWriteFile(const std::string& path, std::string_view content, unsigned mode) {
  // One fixed temporary name: a save killed half-way leaves at most one stray
  // file, which the next save overwrites.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogError("AtomicWriteFile", Reason("open " + tmp));
    return false;
  }
  std::string failure;
  // A stray temporary file of an earlier save keeps its old mode through open.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) failure = Reason("chmod " + tmp);
  if (failure.empty() && !WriteAll(fd, content)) failure = Reason("write " + tmp);
  if (failure.empty() && ::fsync(fd) != 0) failure = Reason("fsync " + tmp);
  if (::close(fd) != 0 && failure.empty()) failure = Reason("close " + tmp);
  if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) {
    failure = Reason("rename to " + path);
  }
  if (!failure.empty()) {
    LogError("AtomicWriteFile", failure);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return false;
  content = std::move(buf).str();
  return true;
}

}  // namespace kelvo
