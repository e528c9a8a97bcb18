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

// The same for a `joined` payload written by these joins, whose form is known: only `next` is read whole,
// `joined` only at its start and end, so that a series of joins costs time in step with what it adds.
// Nothing when `joined` does not start and end as a joined payload (a payload of that form but not
// written by a join must go to join_log_batches, as its list is not checked here).
[[nodiscard]] std::optional<std::string> join_onto_joined_log_batches(std::string_view joined,
                                                                      std::string_view next);

}  // namespace brevane::batcher
