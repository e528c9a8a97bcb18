/*
 * Reads call arguments and wraps them in the id types that the services take. A failed read passes
 * its error on unchanged, so no id is built from a value that did not parse.
 */
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "controllers/commands/args.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::commands {

// Id arguments read as their plain JSON value (same checks and messages), then given their type.

template <class Id>
[[nodiscard]] Result<Id> text_id(const Args& args, std::string_view key) {
  BREVANE_TRY_ASSIGN(auto text, args.text(key));
  return Id{std::move(text)};
}

template <class Id>
[[nodiscard]] Result<std::optional<Id>> opt_text_id(const Args& args, std::string_view key) {
  BREVANE_TRY_ASSIGN(auto text, args.opt_text(key));
  // An absent id stays an empty optional instead of turning into an id with empty text.
  if (!text) return std::optional<Id>{};
  return std::optional<Id>{Id{std::move(*text)}};
}

[[nodiscard]] inline Result<models::LogId> log_id(const Args& args, std::string_view key) {
  BREVANE_TRY_ASSIGN(const auto id, args.i64(key));
  return models::LogId{id};
}

// Keeps order and duplicates: [7, 3, 7] gives three ids. An empty list gives an empty vector, not
// an error.
[[nodiscard]] inline Result<std::vector<models::LogId>> log_ids(const Args& args, std::string_view key) {
  BREVANE_TRY_ASSIGN(const auto list, args.i64_list(key));
  std::vector<models::LogId> out;
  out.reserve(list.size());
  for (const auto id : list)
    out.emplace_back(id);
  return out;
}

}  // namespace brevane::commands
