/*
 * Fetches addresses on the conferencing server with libcurl and turns its XML answers into
 * meeting, recording and running-state values. FetchConferenceText gathers the body through
 * Collect into a capped buffer. Each reader first passes its text through Parse, which refuses
 * malformed XML and any DTD. It then walks the tree with Child, which throws when a required
 * element is missing, and with Text and Number, which give empty text or 0 instead. Every failure
 * of either kind surfaces as ConferenceError.
 */
#include "classes/OnlineConference.h"

#include <curl/curl.h>
#include <pugixml.hpp>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"

namespace kelvo {
namespace {

// The cap on one answer body: 8 << 20 is 8388608 bytes, the 8 MiB the error message names.
constexpr std::size_t kMaxAnswerBytes = 8u << 20;

// Lets unique_ptr call curl_easy_cleanup on every way out of the fetch, throws included.
struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Collected {
  std::string body;
  bool tooLarge = false;
};

// The libcurl write callback. A chunk that would carry the body past the cap is dropped whole, so
// the body never exceeds kMaxAnswerBytes. Returning a count other than the one offered makes
// curl_easy_perform stop with a write error, and the tooLarge mark tells the caller the cause.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<Collected*>(user);
  const size_t n = size * count;
  if (out->body.size() + n > kMaxAnswerBytes) {
    out->tooLarge = true;
    return 0;
  }
  out->body.append(data, n);
  return n;
}

pugi::xml_document Parse(std::string_view xml) {
  pugi::xml_document doc;
  // parse_doctype keeps a DTD in the tree so that it can be refused below;
  // pugixml never expands entities it does not know, nor fetches anything.
  const auto result = doc.load_buffer(xml.data(), xml.size(),
                                      pugi::parse_default | pugi::parse_doctype,
                                      pugi::encoding_utf8);
  if (!result) throw ConferenceError(std::string("not XML: ") + result.description());
  for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_doctype) throw ConferenceError("a DTD in the answer");
  if (!doc.document_element()) throw ConferenceError("no root element");
  return doc;
}

// For elements a reader cannot do without; optional ones go through Text and Number.
pugi::xml_node Child(pugi::xml_node parent, const char* name) {
  pugi::xml_node found = parent.child(name);
  if (!found) throw ConferenceError(std::string("no element ") + name);
  return found;
}

// A missing element reads as empty text rather than an error.
std::string Text(pugi::xml_node parent, const char* name) {
  return parent.child(name).text().as_string();
}

// A missing element, or text that is not a number, reads as 0.
std::int64_t Number(pugi::xml_node parent, const char* name) {
  return parent.child(name).text().as_llong(0);
}

}  // namespace

std::string FetchConferenceText(const std::string& url, TFetchTimeouts timeouts) {
  if (!IsHttpAddress(url)) throw ConferenceError("not an http(s) address");
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) throw ConferenceError("no HTTP client");
  CURL* c = curl.get();
  Collected got;
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  // Both the first request and every redirect are held to http and https, so a redirect cannot
  // switch scheme; at most five hops are followed.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
  // The overall limit covers connecting and answering together: with the default timeouts, 5000 +
  // 9000 = 14000 ms.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeouts.connectMs + timeouts.responseMs);
  // Timeouts without signals, as libcurl needs when it runs on threads other than the main one.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &got);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  const CURLcode rc = curl_easy_perform(c);
  // Checked before rc, because an answer cut off by Collect also ends in a write error, and the
  // size is the more useful message.
  if (got.tooLarge) throw ConferenceError("answer larger than 8 MiB");
  if (rc != CURLE_OK)
    throw ConferenceError(std::string("fetch failed: ") + (errbuf[0] ? errbuf : curl_easy_strerror(rc)));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Reached only after a transfer that succeeded; any status below 400 returns the body as it is.
  if (status >= 400) throw ConferenceError("HTTP status " + std::to_string(status));
  return std::move(got.body);
}

bool ReadMeetingRunning(std::string_view xml) {
  const auto doc = Parse(xml);
  // Only the exact text "true" counts; "TRUE" or "1" read as not running.
  const std::string running = Child(doc.document_element(), "running").text().as_string();
  return running == "true";
}

std::vector<KlvOnlClssRecrdList> ReadRecordings(std::string_view xml) {
  const auto doc = Parse(xml);
  std::vector<KlvOnlClssRecrdList> out;
  // Text between the entries is skipped; each child element becomes one record, whatever its name.
  for (pugi::xml_node r : Child(doc.document_element(), "recordings").children()) {
    if (r.type() != pugi::node_element) continue;
    const pugi::xml_node format = r.child("playback").child("format");
    const std::string start = Text(r, "startTime");
    // The braces fill the struct's members in declaration order, so this order must follow
    // KlvOnlClssRecrdList's.
    out.push_back({Text(r, "recordID"), Text(format, "url"), Text(format, "size"),
                   Text(format, "length"), start, start});
  }
  return out;
}

std::vector<TRunningMeeting> ReadMeetings(std::string_view xml) {
  const auto doc = Parse(xml);
  std::vector<TRunningMeeting> out;
  for (pugi::xml_node m : Child(doc.document_element(), "meetings").children()) {
    if (m.type() != pugi::node_element) continue;
    TRunningMeeting meeting;
    meeting.meetingID = Text(m, "meetingID");
    meeting.meetingName = Text(m, "meetingName");
    meeting.participantCount = Number(m, "participantCount");
    meeting.moderatorCount = Number(m, "moderatorCount");
    meeting.recording = Text(m, "recording") == "true";
    meeting.teacher = "-";
    for (pugi::xml_node a : m.child("attendees").children())
      if (Text(a, "role") == "MODERATOR") meeting.teacher = Text(a, "fullName");
    out.push_back(std::move(meeting));
  }
  return out;
}

std::string RecordingShamsiDate(std::string_view RcrdDate) {
  // A millisecond count such as "1700000000123" keeps its first ten digits, "1700000000", which
  // are read as seconds; shorter text is taken whole.
  const std::string digits(RcrdDate.substr(0, 10));
  if (digits.empty()) return "";
  for (char ch : digits)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return "";
  // At most ten digits, so stoll cannot overflow here.
  const std::time_t seconds = static_cast<std::time_t>(std::stoll(digits));
  std::tm utc{};
  // A null result means the seconds do not convert to a calendar date.
  if (!gmtime_r(&seconds, &utc)) return "";
  char miladi[16];
  std::snprintf(miladi, sizeof miladi, "%04d/%02d/%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday);
  // The zero-padded Gregorian yyyy/mm/dd is the form MiladiStrToShamsiStr is given.
  return MiladiStrToShamsiStr(miladi);
}

}  // namespace kelvo
