#pragma once
// A real FTP server for tests: Debian's pyftpdlib on 127.0.0.1, a free port,
// the client's account, its files in a folder of the test's own.

#include <sys/types.h>

#include <string>

namespace kelvo::test {

class FtpServer {
 public:
  struct Options {
    // Bytes per second the server sends (downloads) and accepts (uploads);
    // 0 for no limit. A slow server keeps a transfer in flight for a test.
    long sendLimit = 0;
    long receiveLimit = 0;
  };
  // root: the account's folder (created when missing).
  explicit FtpServer(std::string root, Options options);
  explicit FtpServer(std::string root) : FtpServer(std::move(root), Options{}) {}
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int Port() const { return port_; }
  const std::string& Root() const { return root_; }
  // Ends the server at once, cutting any transfer in flight.
  void Stop();

 private:
  std::string root_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A free loopback port with nothing listening on it (for refused connections).
int UnusedLoopbackPort();

}  // namespace kelvo::test
