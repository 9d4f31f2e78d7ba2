#pragma once
// The client's only road to the school service: request -> encrypted form post
// -> zlib/UTF-16LE answer -> result text, with a primary and a fallback endpoint.

#include <atomic>
#include <cstdint>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/ApiRequest.h"
#include "util/Failure.h"

namespace kelvo {

inline constexpr std::string_view kErrResult = "Err";

struct ApiEndpoints {
  std::string primary;
  std::string fallback;
};

// Every call has a deadline as a whole (connect, first byte and the whole
// answer, both endpoints included): a server that stalls or trickles never
// keeps a screen waiting longer than totalMs. The first endpoint leaves
// fallbackReserveMs of it for the other one. Tests scale these down.
struct HttpTimeouts {
  long connectMs = 10000;
  long totalMs = 20000;
  long fallbackReserveMs = 6000;
};

struct ApiResult {
  std::string text;  // the result text, or "Err" on failure
  FailureKind failure = FailureKind::None;
  long httpStatus = 0;  // of the last post; 0 when none was answered
  // Not 0: the server could not be reached and this is the answer kept when
  // it last could (seconds since the epoch).
  std::int64_t keptAt = 0;
  bool Ok() const { return failure == FailureKind::None; }
};

// What handlers need of the server; tests substitute their own.
class IApiCaller {
 public:
  virtual ~IApiCaller() = default;
  // Blocks; never throws. The result text, or "Err".
  virtual std::string ApiCall(const ApiRequest& request) = 0;
  // As ApiCall, with the kind of failure, and ended early (Cancelled) once
  // *cancelled turns true. Callers that know no more than ApiCall take any
  // result text starting with "Err" for a lost connection.
  virtual ApiResult Call(const ApiRequest& request, const std::atomic<bool>* cancelled);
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
  // Tries the current endpoint, then once the other, within one deadline.
  ApiResult Call(const ApiRequest& request, const std::atomic<bool>* cancelled) override;
  // One post to the current endpoint with the whole deadline; "Err" on any
  // failure, which also moves the current endpoint to the other one.
  std::string ApiPost(const std::vector<std::string>& lines);

  // Empty until the first post.
  std::string CurrentEndpoint() const;

  // For shutting down: posts on the wire end at once and later ones are not
  // made, all answering "Err" without moving the endpoint. Worker threads
  // then need not wait out the time-outs before the process can exit.
  void CancelAll();

 private:
  using Clock = std::chrono::steady_clock;
  ApiResult Post(const std::vector<std::string>& lines, Clock::time_point until,
                 const std::atomic<bool>* cancelled);
  std::string EndpointForPost();
  void SwitchAwayFrom(const std::string& failed);

  const ApiEndpoints endpoints_;
  const HttpTimeouts timeouts_;
  mutable std::mutex mutex_;
  std::string current_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace kelvo
