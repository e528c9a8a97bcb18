#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevane::batcher {

// Joins two "brevane-log-batch" payloads of one project, as emit_log_batch writes them
// ({"projectId":<string>,"logs":[...]}), into one with the records of `waiting` then those of `next`.
// Nothing when the projects differ or either payload is not of that form (so it is sent as it is).
// Pure; the shell's joiner for this event while a page is behind on its calls.
[[nodiscard]] std::optional<std::string> join_log_batches(std::string_view waiting, std::string_view next);

}  // namespace brevane::batcher
