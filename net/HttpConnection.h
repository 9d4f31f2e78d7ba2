#pragma once
// The client's only road to the school service: request -> encrypted form post
// -> zlib/UTF-16LE answer -> result text, with a primary and a fallback endpoint.

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/ApiRequest.h"

namespace kelvo {

inline constexpr std::string_view kErrResult = "Err";

struct ApiEndpoints {
  std::string primary;
  std::string fallback;
};

// A post has no limit as a whole: an answer that keeps arriving is waited for.
// Tests scale these down.
struct HttpTimeouts {
  long connectMs = 10000;
  // Longest wait with nothing moving either way once connected.
  long responseMs = 15000;
};

// What handlers need of the server; tests substitute their own.
class IApiCaller {
 public:
  virtual ~IApiCaller() = default;
  // Blocks; never throws. The result text, or "Err".
  virtual std::string ApiCall(const ApiRequest& request) = 0;
};

// Appends "SP=..", one line per parameter (value through EncryptField), "OE=..".
void BuildRequestFields(const ApiRequest& request, std::vector<std::string>& lines);
void BuildRequestFields(std::string_view requestString, std::vector<std::string>& lines);

// The form body: each line split at its first "=", both sides URL-encoded as a
// standard form, joined by "&".
std::string EncodeFormBody(const std::vector<std::string>& lines);

// Body bytes -> result text (zlib inflate under the size cap, UTF-16LE -> UTF-8).
// Throws AnswerError.
std::string DecompressResponse(std::string_view body);

class HttpConnection : public IApiCaller {
 public:
  explicit HttpConnection(ApiEndpoints endpoints, HttpTimeouts timeouts = {});

  std::string ApiCall(const ApiRequest& request) override;
  std::string ApiCall(std::string_view requestString);
  // One post to the current endpoint; "Err" on any failure, which also moves
  // the current endpoint to the other one.
  std::string ApiPost(const std::vector<std::string>& lines);

  // Empty until the first post.
  std::string CurrentEndpoint() const;

  // For shutting down: posts on the wire end at once and later ones are not
  // made, all answering "Err" without moving the endpoint. Worker threads
  // then need not wait out the time-outs before the process can exit.
  void CancelAll();

 private:
  std::string EndpointForPost();
  void SwitchAwayFrom(const std::string& failed);

  const ApiEndpoints endpoints_;
  const HttpTimeouts timeouts_;
  mutable std::mutex mutex_;
  std::string current_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace kelvo
