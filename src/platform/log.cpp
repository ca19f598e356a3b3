/*
 * Appends each message to a bounded in-memory list, then prints it through spdlog as the echo
 * setting allows.
 */
#include "platform/log.h"

#include <spdlog/spdlog.h>

namespace sf {

void Log::write(Level level, std::string_view text) {
  // Bounded: a runaway loop of warnings must not eat the memory.
  constexpr std::size_t kMaxRecords = 100000;
  // At 100000 records the oldest 50000 go, so an index from find() may then name a different
  // record; `errors_` still counts dropped ones.
  if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
  records_.push_back({level, std::string(text)});
  if (level == Level::Error) ++errors_;
  switch (level) {
    case Level::Debug:
      if (echo_) spdlog::debug("{}", text);
      break;
    case Level::Info:
      if (echo_) spdlog::info("{}", text);
      break;
    case Level::Warning:
      if (echo_) spdlog::warn("{}", text);
      break;
    // Errors skip the echo check, so quiet mode still prints them.
    case Level::Error:
      spdlog::error("{}", text);
      break;
  }
}

long Log::find(std::string_view text, std::size_t from) const {
  for (std::size_t i = from; i < records_.size(); ++i) {
    if (records_[i].text.find(text) != std::string::npos) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace sf
