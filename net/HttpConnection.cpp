#include "net/HttpConnection.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "net/AnswerCodec.h"
#include "net/FieldCipher.h"
#include "util/Log.h"

namespace kelvo {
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

// The post's watch, run by libcurl's progress callback: ends the post when the
// connection is cancelled, or when nothing has moved either way for the idle
// time-out once connected. A large answer that keeps arriving may take as long
// as it needs; a time limit on the whole post would cut it off.
struct PostWatch {
  const std::atomic<bool>* cancelled = nullptr;
  CURL* curl = nullptr;
  std::chrono::milliseconds idle{0};
  bool connected = false;
  bool stalled = false;
  curl_off_t down = 0;
  curl_off_t up = 0;
  std::chrono::steady_clock::time_point lastMove;
};

int WatchPost(void* data, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& w = *static_cast<PostWatch*>(data);
  if (w.cancelled->load()) return 1;
  const auto now = std::chrono::steady_clock::now();
  if (!w.connected) {
    // Until then the connect time-out is the one that applies. A kept
    // connection has no connect time; its post is under way once the
    // transfer has begun.
    curl_off_t connectUs = 0, startUs = 0;
    curl_easy_getinfo(w.curl, CURLINFO_CONNECT_TIME_T, &connectUs);
    curl_easy_getinfo(w.curl, CURLINFO_PRETRANSFER_TIME_T, &startUs);
    if (connectUs <= 0 && startUs <= 0) return 0;
    w.connected = true;
    w.lastMove = now;
  }
  if (dlnow != w.down || ulnow != w.up) {
    w.down = dlnow;
    w.up = ulnow;
    w.lastMove = now;
    return 0;
  }
  w.stalled = now - w.lastMove > w.idle;
  return w.stalled ? 1 : 0;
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
  bool reused = false;  // the post went over a connection kept from before
  bool stalled = false;
};

PostOutcome PostOnce(const std::string& endpoint, const std::string& form,
                     const HttpTimeouts& timeouts, const std::atomic<bool>& cancelled) {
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
    return r;
  }
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, endpoint.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  PostWatch watch;
  watch.cancelled = &cancelled;
  watch.curl = c;
  watch.idle = std::chrono::milliseconds(timeouts.responseMs);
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
  r.reused = connects == 0 && startUs > 0;
  r.stalled = watch.stalled;
  if (watch.stalled)
    r.failure = "nothing arrived for " + std::to_string(timeouts.responseMs) + " ms";
  else if (rc != CURLE_OK)
    r.failure = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  return r;
}

}  // namespace

std::string HttpConnection::ApiPost(const std::vector<std::string>& lines) {
  if (cancelled_) return std::string(kErrResult);
  const std::string endpoint = EndpointForPost();
  const std::string form = EncodeFormBody(lines);
  PostOutcome r = PostOnce(endpoint, form, timeouts_, cancelled_);
  // A kept connection that broke (the server closed it while it was idle,
  // or dropped it mid-answer) says nothing about the endpoint: drop it and
  // try once on a new one. A stall is not retried, so the time limits hold.
  if (!r.failure.empty() && r.reused && !r.stalled && !cancelled_) {
    LogInfo("ApiPost", endpoint + ": kept connection failed (" + r.failure + "), retrying");
    ThisThreadsHandle().Drop();
    r = PostOnce(endpoint, form, timeouts_, cancelled_);
  }
  std::string failure = r.failure;
  if (failure.empty()) {
    try {
      return DecompressResponse(r.body);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (cancelled_) return std::string(kErrResult);
  LogError("ApiPost", endpoint + ": " + failure);
  SwitchAwayFrom(endpoint);
  return std::string(kErrResult);
}

std::string HttpConnection::ApiCall(const ApiRequest& request) {
  try {
    std::vector<std::string> lines;
    BuildRequestFields(request, lines);
    std::string result = ApiPost(lines);
    if (result == kErrResult) result = ApiPost(lines);
    return result;
  } catch (const std::exception& e) {
    LogError("ApiCall", request.procedure + ": " + e.what());
    return std::string(kErrResult);
  }
}

std::string HttpConnection::ApiCall(std::string_view requestString) {
  return ApiCall(ParseRequestText(requestString));
}

}  // namespace kelvo
