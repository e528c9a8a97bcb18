#include "batcher/log_batch_join.hpp"

#include "utils/strict_json.hpp"

namespace brevane::batcher {
namespace {

constexpr std::string_view kHead = R"({"projectId":)";
constexpr std::string_view kLogs = R"(,"logs":)";
constexpr std::string_view kEnd = "]}";
constexpr std::string_view kBlank = " \t\n\r";

// A payload's parts as written: the project id's string token, escapes and all, and the records between
// the list's brackets.
struct BatchParts {
  std::string_view project;
  std::string_view records;
};

// Exactly the writer's form: no blanks between the parts, nothing after the object, and the list checked
// to its end, so that what a join puts together is JSON whenever both inputs are.
std::optional<BatchParts> parts_of(std::string_view payload) {
  if (!payload.starts_with(kHead)) return std::nullopt;
  std::string_view rest = payload.substr(kHead.size());
  if (!rest.starts_with('"')) return std::nullopt;
  utils::StrictJsonCursor project(rest);
  if (!project.skip_string().ok()) return std::nullopt;
  BatchParts parts;
  parts.project = rest.substr(0, project.offset());
  rest.remove_prefix(project.offset());
  if (!rest.starts_with(kLogs)) return std::nullopt;
  rest.remove_prefix(kLogs.size());
  if (!rest.starts_with('[')) return std::nullopt;
  utils::StrictJsonCursor logs(rest);
  if (!logs.skip_value().ok() || rest.substr(logs.offset()) != "}") return std::nullopt;
  std::string_view records = rest.substr(1, logs.offset() - 2);
  const auto first = records.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return parts;  // an empty list
  records = records.substr(first, records.find_last_not_of(kBlank) - first + 1);
  parts.records = records;
  return parts;
}

}  // namespace

std::optional<std::string> join_log_batches(std::string_view waiting, std::string_view next) {
  const auto a = parts_of(waiting);
  if (!a) return std::nullopt;
  const auto b = parts_of(next);
  if (!b || b->project != a->project) return std::nullopt;
  std::string joined;
  joined.reserve(waiting.size() + b->records.size() + 1);
  joined.append(kHead).append(a->project).append(kLogs).push_back('[');
  joined.append(a->records);
  if (!a->records.empty() && !b->records.empty()) joined.push_back(',');
  joined.append(b->records).append(kEnd);
  return joined;
}

std::optional<std::string> join_onto_joined_log_batches(std::string_view joined, std::string_view next) {
  const auto b = parts_of(next);
  if (!b) return std::nullopt;
  // A join writes the head, the project id and the list's bracket with nothing between them; the id is a
  // whole string token, so it cannot match the start of a longer one.
  const std::size_t head = kHead.size() + b->project.size() + kLogs.size() + 1;
  if (joined.size() < head + kEnd.size() || !joined.starts_with(kHead) || !joined.ends_with(kEnd) ||
      joined.substr(kHead.size(), b->project.size()) != b->project ||
      joined.substr(kHead.size() + b->project.size(), kLogs.size()) != kLogs || joined[head - 1] != '[')
    return std::nullopt;
  // A join's list holds no blanks at its ends, so it is empty exactly when it has no characters.
  const bool joined_empty = joined.size() == head + kEnd.size();
  std::string out;
  out.reserve(joined.size() + b->records.size() + 1);
  out.append(joined.substr(0, joined.size() - kEnd.size()));
  if (!joined_empty && !b->records.empty()) out.push_back(',');
  out.append(b->records).append(kEnd);
  return out;
}

}  // namespace brevane::batcher
