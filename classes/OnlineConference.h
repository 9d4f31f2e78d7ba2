#pragma once
// The outside conferencing server the online classes run on: fetching the
// addresses the school service hands out, and reading its XML answers. Both
// are outside input; nothing here trusts them.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A fetch or a reading that failed; what() is what the error log gets.
class ConferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TFetchTimeouts {
  long connectMs = 5000;
  long responseMs = 9000;
};

// GET of an http(s) address, body read as UTF-8 text. A fresh connection
// each time (a slow conferencing server holds only its own worker); only
// http and https, redirects included; at most 8 MiB. Throws ConferenceError
// for another scheme, a transport failure or an HTTP status of 400 and up.
std::string FetchConferenceText(const std::string& url, TFetchTimeouts timeouts = {});

// The answers. Each reader throws ConferenceError for text that is not
// well-formed XML, that declares a DTD or entities (never expanded, never
// fetched), or that lacks the element the reader needs.

// The root's child "running" is "true".
bool ReadMeetingRunning(std::string_view xml);

// The record of one recording, in the order the recordings list keeps it.
struct KlvOnlClssRecrdList {
  std::string RcrdId;
  std::string RcrdUrl;
  std::string RcrdSize;
  std::string RcrdLngth;
  std::string RcrdDate;  // milliseconds since 1970-01-01 UTC
  std::string RcrdTime;
};
// The children of the root's child "recordings"; empty when it has none.
std::vector<KlvOnlClssRecrdList> ReadRecordings(std::string_view xml);

struct TRunningMeeting {
  std::string meetingID;
  std::string meetingName;
  std::string teacher;  // the last moderator's fullName, "-" without one
  std::int64_t participantCount = 0;
  std::int64_t moderatorCount = 0;
  bool recording = false;
};
// The children of the root's child "meetings", in document order.
std::vector<TRunningMeeting> ReadMeetings(std::string_view xml);

// The recording's date as the list shows it: the first ten digits of its
// start time read as seconds since 1970 UTC, as a Shamsi "yyyy/mm/dd"; empty
// when the text holds no number.
std::string RecordingShamsiDate(std::string_view RcrdDate);

}  // namespace kelvo
