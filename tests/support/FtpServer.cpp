/*
 * Starts an FTP server as a python3 child process with an inline script. It takes the port from
 * the child's first output line through a pipe. The server stays alive until Stop or the
 * destructor kills and reaps the child. UnusedLoopbackPort finds a loopback port with nothing
 * listening, for tests of refused connections.
 */
#include "FtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace kelvo::test {

namespace {

// Prints the bound port on its first line, then serves until killed.
constexpr const char* kScript = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.CRITICAL)
root, send, receive = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
auth = DummyAuthorizer()
auth.add_user("Kelvo", "580317264", root, perm="elradfmwMT")
class Handler(FTPHandler):
    pass
Handler.authorizer = auth
if send or receive:
    class Dtp(ThrottledDTPHandler):
        pass
    Dtp.write_limit = send
    Dtp.read_limit = receive
    Handler.dtp_handler = Dtp
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";

}  // namespace

FtpServer::FtpServer(std::string root, Options options) : root_(std::move(root)) {
  std::filesystem::create_directories(root_);
  int out[2];
  // The child's stdout goes into the pipe, so the parent can read the port the server bound.
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  std::string send = std::to_string(options.sendLimit);
  std::string receive = std::to_string(options.receiveLimit);
  pid_ = ::fork();
  // Only the child sees pid_ as 0. If execl fails, it leaves with status 127 and prints no port.
  if (pid_ == 0) {
    // A test that dies must not leave its server behind.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl("/usr/bin/python3", "python3", "-c", kScript, root_.c_str(), send.c_str(),
            receive.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent closes its write end first, so a child that dies gives end of file here instead of
  // a hang.
  FILE* in = ::fdopen(out[0], "r");
  if (!in || std::fscanf(in, "%d", &port_) != 1) {
    if (in) std::fclose(in);
    // Stop reaps the failed child before the constructor throws, since no destructor runs after a
    // throw.
    Stop();
    throw std::runtime_error("the FTP server did not start");
  }
  std::fclose(in);
}

FtpServer::~FtpServer() {
  Stop();
}

void FtpServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Setting pid_ to -1 makes a second Stop, or the destructor after Stop, do nothing.
  pid_ = -1;
}

int UnusedLoopbackPort() {
  // Binding to port 0 lets the system pick a free port. Closing the socket leaves that port with
  // nothing listening.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

}  // namespace kelvo::test
