// The conferencing server's XML answers: running, recordings and meetings,
// whatever bytes arrive.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "classes/OnlineConference.h"

// Each reader gets the same bytes in its own try, so a ConferenceError from one still lets the
// next reader run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  try {
    (void)kelvo::ReadMeetingRunning(xml);
  } catch (const kelvo::ConferenceError&) {
  }
  try {
    // Stored dates reach the date conversion only when ReadRecordings returns without throwing.
    for (const auto& r : kelvo::ReadRecordings(xml)) (void)kelvo::RecordingShamsiDate(r.RcrdDate);
  } catch (const kelvo::ConferenceError&) {
  }
  try {
    (void)kelvo::ReadMeetings(xml);
  } catch (const kelvo::ConferenceError&) {
  }
  // The result is always 0; failures show only as crashes or as exceptions other than
  // ConferenceError.
  return 0;
}
