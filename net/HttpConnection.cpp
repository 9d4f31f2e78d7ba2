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
    // Until then the connect time-out is the one that applies.
    curl_off_t connectUs = 0;
    if (curl_easy_getinfo(w.curl, CURLINFO_CONNECT_TIME_T, &connectUs) != CURLE_OK ||
        connectUs <= 0)
      return 0;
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

std::string HttpConnection::ApiPost(const std::vector<std::string>& lines) {
  if (cancelled_) return std::string(kErrResult);
  const std::string endpoint = EndpointForPost();
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const char* h :
       {"Accept: text/html, application/xhtml+xml, */*",
        "Content-Type: application/x-www-form-urlencoded", "Accept-Encoding: UTF-8", "Expect:"}) {
    headers.reset(curl_slist_append(headers.release(), h));
  }
  std::string failure;
  std::string body;
  if (!curl || !headers) {
    failure = "libcurl set-up failed";
  } else {
    const std::string form = EncodeFormBody(lines);
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, endpoint.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    PostWatch watch;
    watch.cancelled = &cancelled_;
    watch.curl = c;
    watch.idle = std::chrono::milliseconds(timeouts_.responseMs);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchPost);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    const CURLcode rc = curl_easy_perform(c);
    if (watch.stalled)
      failure = "nothing arrived for " + std::to_string(timeouts_.responseMs) + " ms";
    else if (rc != CURLE_OK)
      failure = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  }
  if (failure.empty()) {
    try {
      return DecompressResponse(body);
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
