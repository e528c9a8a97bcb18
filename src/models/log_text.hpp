#pragma once

#include <span>
#include <string>

#include "models/log_entry.hpp"

namespace brevane::models {

// The logs as plain text for a language model to read: a header with the count (and " (more available)"
// when has_more), then per log one line with time, upper-cased level, project, bucket and message, and
// indented context, tags and meta lines where the log has them. "No logs found." when there are none.
[[nodiscard]] std::string format_logs_text(std::span<const LogEntry> logs, bool has_more);

}  // namespace brevane::models
