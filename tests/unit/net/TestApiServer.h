#pragma once
// An API server on 127.0.0.1 for the network tests. It reads the form the way
// the real server does (field order kept, values decrypted) and answers per
// procedure, so tests assert on what really arrived.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/AnswerCodec.h"
#include "net/FieldCipher.h"

namespace kelvo::test {

struct ReceivedField {
  std::string name;
  std::string raw;    // as posted (Base64 for parameters)
  std::string plain;  // decrypted, or raw for SP, OE and undecryptable values
  bool operator==(const ReceivedField&) const = default;
};

struct ReceivedRequest {
  std::vector<ReceivedField> fields;
  std::string body;
  std::map<std::string, std::string> headers;
  std::string Field(const std::string& name) const {
    for (const auto& f : fields)
      if (f.name == name) return f.plain;
    return "<missing>";
  }
};

class TestApiServer {
 public:
  // Answer text for a request (zlib-encoded by the server), by procedure.
  using Handler = std::function<std::string(const ReceivedRequest&)>;

  TestApiServer() {
    server_.Post("/Api", [this](const httplib::Request& req, httplib::Response& res) {
      if (unreachable_) {
        // The connection drops before an answer, as a line that is down.
        res.set_chunked_content_provider("application/octet-stream",
                                         [](std::size_t, httplib::DataSink&) { return false; });
        return;
      }
      ReceivedRequest got = Read(req);
      Handler handler;
      std::string rawBody;
      int rawStatus = 500;
      {
        std::lock_guard lock(mutex_);
        received_.push_back(got);
        rawBody = rawBody_;
        rawStatus = rawStatus_;
        auto it = handlers_.find(got.Field("SP"));
        if (it != handlers_.end()) handler = it->second;
      }
      if (!rawBody.empty()) {
        res.status = rawStatus;
        res.set_content(rawBody, "text/html");
        return;
      }
      const std::string text = handler ? handler(got) : "Err";
      Trickle trickle;
      {
        std::lock_guard lock(mutex_);
        auto it = trickles_.find(got.Field("SP"));
        if (it != trickles_.end()) trickle = it->second;
      }
      if (trickle.pieces > 0) {
        SendInPieces(res, EncodeAnswer(text), trickle);
        return;
      }
      res.set_content(EncodeAnswer(text), "application/octet-stream");
    });
    // A kept connection would hold stop() for the whole keep-alive time.
    server_.set_keep_alive_timeout(0);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestApiServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Api"; }
  void On(const std::string& procedure, Handler h) {
    std::lock_guard lock(mutex_);
    handlers_[procedure] = std::move(h);
  }
  // The answer to procedure leaves in `pieces` chunks, `gap` apart; before
  // the chunk numbered stallBefore (when not -1) the server waits `stall`.
  struct Trickle {
    int pieces = 0;
    std::chrono::milliseconds gap{0};
    int stallBefore = -1;
    std::chrono::milliseconds stall{0};
  };
  void OnTrickle(const std::string& procedure, Handler h, Trickle trickle) {
    On(procedure, std::move(h));
    std::lock_guard lock(mutex_);
    trickles_[procedure] = trickle;
  }
  // Every later answer is this body as-is, with this status (by default an
  // error page).
  void AnswerRaw(std::string body, int status = 500) {
    std::lock_guard lock(mutex_);
    rawBody_ = std::move(body);
    rawStatus_ = status;
  }
  // While on, every request is dropped unanswered (and not recorded).
  void Unreachable(bool on) { unreachable_ = on; }
  std::vector<ReceivedRequest> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::size_t Hits() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }

 private:
  static void SendInPieces(httplib::Response& res, std::string body, Trickle t) {
    const std::size_t piece = std::max<std::size_t>(1, body.size() / t.pieces + 1);
    res.set_chunked_content_provider(
        "application/octet-stream", [body = std::move(body), piece, t, sent = 0](
                                        std::size_t offset, httplib::DataSink& sink) mutable {
          if (offset >= body.size()) {
            sink.done();
            return true;
          }
          std::this_thread::sleep_for(sent == t.stallBefore ? t.stall : t.gap);
          ++sent;
          const std::size_t n = std::min(piece, body.size() - offset);
          return sink.write(body.data() + offset, n);
        });
  }

  static ReceivedRequest Read(const httplib::Request& req) {
    ReceivedRequest got;
    got.body = req.body;
    for (const auto& [k, v] : req.headers) got.headers[k] = v;
    std::size_t start = 0;
    while (start <= req.body.size() && !req.body.empty()) {
      std::size_t amp = req.body.find('&', start);
      if (amp == std::string::npos) amp = req.body.size();
      const std::string pair = req.body.substr(start, amp - start);
      const std::size_t eq = pair.find('=');
      ReceivedField f;
      f.name = httplib::detail::decode_url(pair.substr(0, eq), true);
      f.raw = eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true);
      f.plain = f.raw;
      if (f.name != "SP" && f.name != "OE") {
        try {
          f.plain = DecryptField(f.raw);
        } catch (const std::exception&) {
        }
      }
      got.fields.push_back(f);
      start = amp + 1;
    }
    return got;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, Trickle> trickles_;
  std::string rawBody_;
  int rawStatus_ = 500;
  std::atomic<bool> unreachable_{false};
  std::vector<ReceivedRequest> received_;
};

// An address where nothing listens: a port bound and released again.
inline std::string DeadUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/Api";
}

}  // namespace kelvo::test
