#pragma once
// The program's error log: one line per event on stderr. Bridge errors, caught
// handler exceptions and bad input from the server or the disk land here;
// nothing in the log is shown to the user.

#include <functional>
#include <string>

namespace kelvo {

enum class LogLevel { Info, Error };

void Log(LogLevel level, const std::string& where, const std::string& message);
inline void LogError(const std::string& where, const std::string& message) {
  Log(LogLevel::Error, where, message);
}
inline void LogInfo(const std::string& where, const std::string& message) {
  Log(LogLevel::Info, where, message);
}

// Tests capture the log by installing a sink; an empty sink restores stderr.
using LogSink = std::function<void(LogLevel, const std::string& where, const std::string& message)>;
void SetLogSink(LogSink sink);

}  // namespace kelvo
