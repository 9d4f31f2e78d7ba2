/*
 * Sends each log event to the installed sink, or to one stderr line when none is set; one mutex
 * guards the sink and every write.
 */
#include "util/Log.h"

#include <iostream>
#include <mutex>

namespace kelvo {
namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void Log(LogLevel level, const std::string& where, const std::string& message) {
  // The sink runs under this non-recursive lock, so a sink must not call Log.
  std::lock_guard lock(SinkMutex());
  if (Sink()) {
    Sink()(level, where, message);
    return;
  }
  std::cerr << (level == LogLevel::Error ? "[error] " : "[info] ") << where << ": " << message
            << std::endl;
}

void SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}

}  // namespace kelvo
