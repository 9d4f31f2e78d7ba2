// kelvo-devserver: the reference API server for the demo and the tests.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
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
};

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
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  server.set_payload_max_length(maxBody);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  // The status code is not read by the client; every answer, failures
  // included, is a body it can inflate. The body is read through a content
  // reader: cpp-httplib's own reading refuses a URL-encoded form above 8 KiB
  // (a limit fixed when the library was built), which a long homework text
  // or password passes; the payload limit above still applies.
  server.Post("/Api", [&service](const httplib::Request&, httplib::Response& res,
                                 const httplib::ContentReader& read) {
    std::string body;
    read([&body](const char* data, std::size_t length) {
      body.append(data, length);
      return true;
    });
    res.status = 200;
    res.set_content(kelvo::EncodeAnswer(service.Respond(body)), "application/octet-stream");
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
