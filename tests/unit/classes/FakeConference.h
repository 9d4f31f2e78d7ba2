#pragma once
// The conferencing server on loopback for the classes' tests: answers GETs
// by path and counts what it got.

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::test {

class FakeConference {
 public:
  FakeConference() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::string body;
      {
        std::lock_guard lock(mutex_);
        // The path is recorded before the lookup, so requests that end in 404 are counted too.
        hits_.push_back(req.path);
        auto it = answers_.find(req.path);
        if (it == answers_.end()) {
          res.status = 404;
          return;
        }
        body = it->second;
      }
      res.set_content(body, "text/xml");
    });
    // Binding before the thread starts fixes port_ before Url can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeConference() {
    // stop makes listen_after_bind return; without it, join would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Answer(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(body);
  }
  std::size_t Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(hits_.begin(), hits_.end(), path));
  }
  std::vector<std::string> AllHits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::vector<std::string> hits_;
};

inline constexpr const char* kRunning = "<response><running>true</running></response>";
inline constexpr const char* kNotRunning = "<response><running>false</running></response>";

}  // namespace kelvo::test
