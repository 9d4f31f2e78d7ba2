#include "net/HttpConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "net/AnswerCodec.h"
#include "net/FieldCipher.h"
#include "util/Log.h"

namespace kelvo {

ApiResult IApiCaller::Call(const ApiRequest& request, const std::atomic<bool>* cancelled) {
  if (cancelled && cancelled->load()) return {std::string(kErrResult), FailureKind::Cancelled};
  ApiResult result{ApiCall(request)};
  if (result.text.starts_with(kErrResult)) result.failure = FailureKind::NoConnection;
  return result;
}

namespace {

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void EnsureCurlGlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// The raw body may be bigger than its inflated text only for a hostile or
// broken server; refuse it before it eats memory.
constexpr std::size_t kMaxBodyBytes = kMaxInflatedAnswerBytes;

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > kMaxBodyBytes) return 0;  // aborts the transfer
  body->append(data, n);
  return n;
}

// Run by libcurl's progress callback: ends the post as soon as the
// connection or this call is cancelled. The time limits are libcurl's own.
struct PostWatch {
  const std::atomic<bool>* cancelled = nullptr;
  const std::atomic<bool>* callCancelled = nullptr;
  bool Cancelled() const {
    return cancelled->load() || (callCancelled && callCancelled->load());
  }
};

int WatchPost(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<PostWatch*>(data)->Cancelled() ? 1 : 0;
}

void AppendFormEncoded(std::string& out, std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

}  // namespace

void BuildRequestFields(const ApiRequest& request, std::vector<std::string>& lines) {
  lines.push_back("SP=" + request.procedure);
  if (request.loneField) {
    lines.push_back(*request.loneField + "= ");
  } else {
    for (const auto& p : request.params) lines.push_back(p.name + "=" + EncryptField(p.value));
  }
  lines.push_back("OE=" + request.kind);
}

void BuildRequestFields(std::string_view requestString, std::vector<std::string>& lines) {
  BuildRequestFields(ParseRequestText(requestString), lines);
}

std::string EncodeFormBody(const std::vector<std::string>& lines) {
  std::string body;
  for (const auto& line : lines) {
    if (!body.empty()) body += '&';
    const std::size_t eq = line.find('=');
    AppendFormEncoded(body, std::string_view(line).substr(0, eq));
    body += '=';
    if (eq != std::string::npos) AppendFormEncoded(body, std::string_view(line).substr(eq + 1));
  }
  return body;
}

std::string DecompressResponse(std::string_view body) {
  return DecodeAnswer(body);
}

HttpConnection::HttpConnection(ApiEndpoints endpoints, HttpTimeouts timeouts)
    : endpoints_(std::move(endpoints)), timeouts_(timeouts) {
  EnsureCurlGlobalInit();
}

std::string HttpConnection::CurrentEndpoint() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::string HttpConnection::EndpointForPost() {
  std::lock_guard lock(mutex_);
  if (current_.empty()) current_ = endpoints_.primary;
  return current_;
}

// Only the call that saw the current endpoint fail moves it: when several calls
// fail on the same endpoint at once, the first switches and the rest follow,
// instead of flipping it back and forth.
void HttpConnection::SwitchAwayFrom(const std::string& failed) {
  std::lock_guard lock(mutex_);
  if (current_ != failed) return;
  current_ = current_ == endpoints_.primary ? endpoints_.fallback : endpoints_.primary;
}

void HttpConnection::CancelAll() {
  cancelled_ = true;
}

namespace {

// The thread's own libcurl handle, shared by every connection object it posts
// through. Its connection cache keeps the connection to each endpoint (and
// the TLS session) open between posts, so a post pays no new handshake.
class ThreadHandle {
 public:
  // The handle with its options cleared; its connections stay.
  CURL* Fresh() {
    if (curl_)
      curl_easy_reset(curl_.get());
    else
      curl_.reset(curl_easy_init());
    return curl_.get();
  }
  // Closes every connection the handle kept.
  void Drop() { curl_.reset(); }

 private:
  std::unique_ptr<CURL, EasyDeleter> curl_;
};

ThreadHandle& ThisThreadsHandle() {
  thread_local ThreadHandle handle;
  return handle;
}

struct PostOutcome {
  std::string body;
  std::string failure;  // empty when the answer arrived whole
  FailureKind kind = FailureKind::None;
  long status = 0;
  bool reused = false;  // the post went over a connection kept from before
  bool timedOut = false;
};

// Time left until `until`, in whole milliseconds, at least 1 (libcurl reads
// 0 as "no limit").
long MillisecondsLeft(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  return std::max<long>(1, static_cast<long>(left.count()));
}

PostOutcome PostOnce(const std::string& endpoint, const std::string& form, long connectMs,
                     std::chrono::steady_clock::time_point until, const PostWatch& watch) {
  PostOutcome r;
  CURL* c = ThisThreadsHandle().Fresh();
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const char* h :
       {"Accept: text/html, application/xhtml+xml, */*",
        "Content-Type: application/x-www-form-urlencoded", "Accept-Encoding: UTF-8", "Expect:"}) {
    headers.reset(curl_slist_append(headers.release(), h));
  }
  if (!c || !headers) {
    r.failure = "libcurl set-up failed";
    r.kind = FailureKind::NoConnection;
    return r;
  }
  const long limitMs = MillisecondsLeft(until);
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, endpoint.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(connectMs, limitMs));
  // The whole post: a server that answers a byte at a time ends here too.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limitMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchPost);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
  const CURLcode rc = curl_easy_perform(c);
  // Sent over a kept connection: no new connection made, yet the transfer
  // began (a refused connect makes none either, and never begins).
  long connects = -1;
  curl_off_t startUs = 0;
  curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
  curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &startUs);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  r.reused = connects == 0 && startUs > 0;
  r.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
  if (rc == CURLE_ABORTED_BY_CALLBACK && watch.Cancelled()) {
    r.failure = "cancelled";
    r.kind = FailureKind::Cancelled;
  } else if (rc != CURLE_OK) {
    r.failure = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    r.kind = FailureKind::NoConnection;
  } else if (r.status < 200 || r.status >= 300) {
    // The server was reached: its error page is not an answer.
    r.failure = "HTTP status " + std::to_string(r.status);
    r.kind = FailureKind::ServerError;
  }
  return r;
}

}  // namespace

ApiResult HttpConnection::Post(const std::vector<std::string>& lines, Clock::time_point until,
                               const std::atomic<bool>* cancelled) {
  ApiResult result{std::string(kErrResult), FailureKind::Cancelled};
  const PostWatch watch{&cancelled_, cancelled};
  if (watch.Cancelled()) return result;
  const std::string endpoint = EndpointForPost();
  const std::string form = EncodeFormBody(lines);
  PostOutcome r = PostOnce(endpoint, form, timeouts_.connectMs, until, watch);
  // A kept connection that broke (the server closed it while it was idle,
  // or dropped it mid-answer) says nothing about the endpoint: drop it and
  // try once on a new one. A time-out is not retried, so the deadline holds.
  if (r.kind == FailureKind::NoConnection && r.reused && !r.timedOut && !watch.Cancelled() &&
      Clock::now() < until) {
    LogInfo("ApiPost", endpoint + ": kept connection failed (" + r.failure + "), retrying");
    ThisThreadsHandle().Drop();
    r = PostOnce(endpoint, form, timeouts_.connectMs, until, watch);
  }
  result.httpStatus = r.status;
  if (r.kind == FailureKind::None) {
    try {
      result.text = DecompressResponse(r.body);
      result.failure = FailureKind::None;
      return result;
    } catch (const std::exception& e) {
      r.failure = std::string("unreadable answer: ") + e.what();
      r.kind = FailureKind::Unreadable;
    }
  }
  if (r.kind == FailureKind::Cancelled || watch.Cancelled()) return result;
  result.failure = r.kind;
  LogError("ApiPost", endpoint + ": " + std::string(FailureKindName(r.kind)) + ": " + r.failure);
  SwitchAwayFrom(endpoint);
  return result;
}

std::string HttpConnection::ApiPost(const std::vector<std::string>& lines) {
  return Post(lines, Clock::now() + std::chrono::milliseconds(timeouts_.totalMs), nullptr).text;
}

ApiResult HttpConnection::Call(const ApiRequest& request, const std::atomic<bool>* cancelled) {
  try {
    std::vector<std::string> lines;
    BuildRequestFields(request, lines);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeouts_.totalMs);
    // The first endpoint leaves the other one a share of the deadline, so a
    // stalled primary still lets the fallback answer in time.
    const Clock::time_point first =
        deadline - std::chrono::milliseconds(std::min(timeouts_.fallbackReserveMs, timeouts_.totalMs / 2));
    ApiResult result = Post(lines, first, cancelled);
    if (result.failure != FailureKind::Cancelled && result.text == kErrResult &&
        Clock::now() < deadline)
      result = Post(lines, deadline, cancelled);
    // The service's own word for a failed request.
    if (result.Ok() && result.text.starts_with(kErrResult)) {
      LogError("ApiCall", request.procedure + ": the server answered " + result.text);
      result.failure = FailureKind::FailedAnswer;
    }
    return result;
  } catch (const std::exception& e) {
    LogError("ApiCall", request.procedure + ": " + e.what());
    return {std::string(kErrResult), FailureKind::NoConnection};
  }
}

std::string HttpConnection::ApiCall(const ApiRequest& request) {
  return Call(request, nullptr).text;
}

std::string HttpConnection::ApiCall(std::string_view requestString) {
  return ApiCall(ParseRequestText(requestString));
}

}  // namespace kelvo
