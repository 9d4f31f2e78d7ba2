// kelvo-devserver: the reference API server for the demo and the tests.

#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devserver/src/ApiService.h"
#include "devserver/src/Database.h"
#include "net/AnswerCodec.h"
#include "util/Log.h"

namespace {

using kelvo::devserver::ApiService;

struct Options {
  std::string host = "127.0.0.1";
  std::vector<int> ports;
  std::filesystem::path db = "kelvo-demo.db";
  std::filesystem::path procedures = KELVO_DEVSERVER_DIR "/procedures";
  std::filesystem::path files = KELVO_DEVSERVER_DIR "/files";
  std::filesystem::path seed;
  // Base64 and form encoding blow a value up about fourfold; the longest real
  // values (announcement and exam texts) stay far below this.
  std::size_t maxBody = 4u << 20;
  bool initDb = false;
};

// cpp-httplib listens with a backlog of 5, fixed when the library was built.
// Under a burst of clients (polling screens, tests) the kernel then drops or
// resets connections, so the socket is put back into listening with a deep
// queue once it is bound.
class ApiHttpServer : public httplib::Server {
 public:
  bool DeepenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

 private:
  bool process_and_close_socket(socket_t sock) override;
};

// A connection whose answer leaves in one write: the library writes the
// header and the body separately, and on a kept connection the second
// segment can wait on the client's delayed acknowledgement. Reads are
// buffered, since the library reads the request line byte by byte.
class OneWriteStream : public httplib::Stream {
 public:
  OneWriteStream(int sock, int readTimeoutMs) : sock_(sock), readTimeoutMs_(readTimeoutMs) {}

  bool is_readable() const override { return pos_ < in_.size() || Wait(POLLIN); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    if (!Flush()) return -1;
    if (pos_ == in_.size()) {
      if (!Wait(POLLIN)) return -1;
      char buf[16384];
      const ssize_t n = ::recv(sock_, buf, sizeof buf, 0);
      if (n <= 0) return n;
      in_.assign(buf, static_cast<std::size_t>(n));
      pos_ = 0;
    }
    const std::size_t n = std::min(size, in_.size() - pos_);
    std::memcpy(ptr, in_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    Address(::getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    Address(::getsockname, ip, port);
  }
  socket_t socket() const override { return sock_; }

  bool Flush() {
    std::size_t sent = 0;
    while (sent < out_.size()) {
      const ssize_t n = ::send(sock_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    out_.clear();
    return true;
  }
  // Whether a next request begins within the keep-alive time.
  bool NextRequestWithin(int ms) const { return pos_ < in_.size() || Wait(POLLIN, ms); }

 private:
  bool Wait(short events, int ms = -1) const {
    pollfd p{sock_, events, 0};
    return ::poll(&p, 1, ms < 0 ? readTimeoutMs_ : ms) > 0;
  }
  using NameCall = int (*)(int, sockaddr*, socklen_t*);
  void Address(NameCall call, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    char host[NI_MAXHOST] = {}, serv[NI_MAXSERV] = {};
    if (call(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
      return;
    ip = host;
    port = std::atoi(serv);
  }

  int sock_;
  int readTimeoutMs_;
  std::string in_;
  std::size_t pos_ = 0;
  std::string out_;
};

bool ApiHttpServer::process_and_close_socket(socket_t sock) {
  int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  OneWriteStream stream(sock,
                        static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000));
  const int keepAliveMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);
  bool ok = false;
  for (std::size_t left = keep_alive_max_count_;
       left > 0 && svr_sock_ != INVALID_SOCKET && stream.NextRequestWithin(keepAliveMs); --left) {
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr) && stream.Flush();
    if (!ok || closed) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

// A thread for every connection, however many there are. A fixed pool lets
// idle keep-alive connections (each holds its thread until the read time-out)
// queue every other client behind them; a demo and test server can afford a
// thread per connection.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      ++running_;
    }
    std::thread([this, fn = std::move(fn)] {
      try {
        fn();
      } catch (...) {
        kelvo::LogError("Api", "connection task failed");
      }
      std::lock_guard lock(mutex_);
      if (--running_ == 0) idle_.notify_all();
    }).detach();
  }
  // The server has stopped accepting; wait for the connections to end.
  void shutdown() override {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
};

// The body as the client sent it, up to maxBody bytes. The library's own form
// reader caps URL-encoded bodies at 8 KiB whatever the server's limit, which
// a long homework text or exam answer passes; reading the body here keeps the
// one limit that --max-body sets.
std::optional<std::string> ReadBody(const httplib::ContentReader& reader, std::size_t maxBody) {
  std::string body;
  bool tooLarge = false;
  reader([&](const char* data, std::size_t length) {
    if (body.size() + length > maxBody) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (tooLarge) return std::nullopt;
  return body;
}

constexpr int kPrimaryPort = 8610;
constexpr int kFallbackPort = 8611;

void PrintHelp() {
  std::cout << "Usage: kelvo-devserver [options]\n"
               "Serves POST /Api for the Kelvo client from procedure files over SQLite.\n\n"
               "  --db PATH          database file (default: ./kelvo-demo.db)\n"
               "  --init-db SEEDDIR  build a fresh database at --db from SEEDDIR/*.sql and exit\n"
               "  --procedures DIR   procedure files <Name>.sql (default: "
            << KELVO_DEVSERVER_DIR
            << "/procedures)\n"
               "  --files DIR        the file server's folder, for GetFileSize (default: "
            << KELVO_DEVSERVER_DIR
            << "/files)\n"
               "  --host ADDR        address to listen on (default: 127.0.0.1)\n"
               "  --port N           port to listen on, repeatable; 0 picks a free one\n"
               "                     (default: 8610 and 8611, the client's primary and fallback)\n"
               "  --max-body BYTES   largest request body accepted (default: 4194304)\n"
               "  --help             this text\n\n"
               "Prints \"listening on http://HOST:PORT/Api\" per port, then \"ready\".\n";
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      std::exit(0);
    } else if (arg == "--db") {
      o.db = value();
    } else if (arg == "--init-db") {
      o.initDb = true;
      o.seed = value();
    } else if (arg == "--procedures") {
      o.procedures = value();
    } else if (arg == "--files") {
      o.files = value();
    } else if (arg == "--host") {
      o.host = value();
    } else if (arg == "--port") {
      const int port = std::stoi(value());
      if (port < 0 || port > 65535) throw std::invalid_argument("--port out of range");
      o.ports.push_back(port);
    } else if (arg == "--max-body") {
      o.maxBody = std::stoul(value());
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  if (o.ports.empty()) o.ports = {kPrimaryPort, kFallbackPort};
  return true;
}

std::string FailureBody(const std::string& reason) {
  return kelvo::EncodeAnswer(std::string(kelvo::devserver::kFailurePrefix) + reason);
}

void Configure(ApiHttpServer& server, ApiService& service, std::size_t maxBody) {
  server.new_task_queue = [] { return new ThreadPerConnection(); };
  server.set_payload_max_length(maxBody);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  server.set_keep_alive_timeout(2);
  // Answers leave in one write (ApiHttpServer), and without waiting for the
  // acknowledgement of the one before.
  server.set_tcp_nodelay(true);
  // The status code is not read by the client; every answer, failures
  // included, is a body it can inflate.
  server.Post("/Api", [&service, maxBody](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
    const auto body = ReadBody(reader, maxBody);
    if (!body) {
      kelvo::LogError(
          "Api", "request body over " + std::to_string(maxBody) + " bytes from " + req.remote_addr);
      res.status = 413;
      res.set_content(FailureBody("request too large"), "application/octet-stream");
      return;
    }
    res.status = 200;
    res.set_content(kelvo::EncodeAnswer(service.Respond(*body)), "application/octet-stream");
  });
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    kelvo::LogError("Api", "HTTP " + std::to_string(res.status) + " for " + req.method + " " +
                               req.path.substr(0, 80) + " from " + req.remote_addr);
    const std::string reason = res.status == 413   ? "request too large"
                               : res.status == 404 ? "no such address"
                                                   : "bad request";
    res.set_content(FailureBody(reason), "application/octet-stream");
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          kelvo::LogError("Api", std::string("handler failed: ") + e.what());
        } catch (...) {
          kelvo::LogError("Api", "handler failed");
        }
        res.status = 500;
        res.set_content(FailureBody("internal error"), "application/octet-stream");
      });
}

int Serve(const Options& o) {
  // Signals are taken by one thread with sigwait, so stopping the servers
  // happens outside a signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  kelvo::devserver::Database db(o.db);
  ApiService service({o.procedures, o.files}, db);

  std::vector<std::unique_ptr<ApiHttpServer>> servers;
  for (int port : o.ports) {
    auto server = std::make_unique<ApiHttpServer>();
    Configure(*server, service, o.maxBody);
    const int bound = port == 0 ? server->bind_to_any_port(o.host)
                                : (server->bind_to_port(o.host, port) ? port : -1);
    if (bound <= 0 || !server->DeepenBacklog()) {
      std::cerr << "kelvo-devserver: cannot listen on " << o.host << ":" << port << "\n";
      return 1;
    }
    std::cout << "listening on http://" << o.host << ":" << bound << "/Api" << std::endl;
    servers.push_back(std::move(server));
  }

  std::atomic<std::size_t> finished{0};
  std::vector<std::thread> threads;
  for (auto& server : servers) {
    threads.emplace_back([s = server.get(), &finished] {
      s->listen_after_bind();
      ++finished;
    });
  }
  std::cout << "ready" << std::endl;

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (finished == servers.size()) return;  // woken below, nothing left to stop
    kelvo::LogInfo("devserver", "stopping on signal " + std::to_string(signal));
    // A server asked to stop before its accept loop began would miss the
    // request, so ask until every loop has ended.
    while (finished < servers.size()) {
      for (auto& server : servers) server->stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  for (auto& t : threads) t.join();
  // Only a failed accept loop ends without a signal; wake the signal thread.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    ParseOptions(argc, argv, options);
  } catch (const std::exception& e) {
    std::cerr << "kelvo-devserver: " << e.what() << " (see --help)\n";
    return 2;
  }
  try {
    if (options.initDb) {
      kelvo::devserver::CreateDatabase(options.db, options.seed);
      std::cout << "created " << options.db.string() << std::endl;
      return 0;
    }
    return Serve(options);
  } catch (const std::exception& e) {
    std::cerr << "kelvo-devserver: " << e.what() << "\n";
    return 1;
  }
}
