#include "controllers/commands/args.hpp"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace brevane::commands {
namespace {

namespace jr = models::json_read;

constexpr auto kInvalidArgs = "invalid args `{}` for command `{}`: {}";
constexpr auto kMissingKey = "command {} missing required key {}";
constexpr std::string_view kF64 = "f64";
constexpr std::string_view kSequence = "a sequence";

}  // namespace

Error Args::invalid(std::string_view key, Error reason) const {
  return make_error(ErrorKind::invalid, fmt::format(kInvalidArgs, key, command_, reason.text));
}

Result<const nlohmann::json*> Args::required(std::string_view key) const {
  const nlohmann::json* value = optional(key);
  if (value == nullptr) {
    return invalid(key, make_error(ErrorKind::invalid, fmt::format(kMissingKey, command_, key)));
  }
  return value;
}

const nlohmann::json* Args::optional(std::string_view key) const {
  if (!object_->is_object()) return nullptr;
  const auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

Result<std::size_t> Args::list_size(std::string_view key, const nlohmann::json& value) const {
  if (!value.is_array()) return invalid(key, jr::invalid_type(value, kSequence));
  return value.size();
}

const nlohmann::json& Args::element(const nlohmann::json& list, std::size_t index) {
  return list[index];
}

Result<std::string> Args::text(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
  auto out = jr::read_string(*value);
  if (!out.ok()) return invalid(key, std::move(out).error());
  return out;
}

Result<std::optional<std::string>> Args::opt_text(std::string_view key) const {
  const nlohmann::json* value = optional(key);
  if (value == nullptr || value->is_null()) return std::optional<std::string>{};
  auto out = jr::read_string(*value);
  if (!out.ok()) return invalid(key, std::move(out).error());
  return std::optional<std::string>(std::move(out).value());
}

Result<std::int64_t> Args::i64(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
  auto out = jr::read_i64(*value);
  if (!out.ok()) return invalid(key, std::move(out).error());
  return out;
}

Result<std::optional<std::int32_t>> Args::opt_i32(std::string_view key) const {
  const nlohmann::json* value = optional(key);
  if (value == nullptr || value->is_null()) return std::optional<std::int32_t>{};
  auto out = jr::read_i32(*value);
  if (!out.ok()) return invalid(key, std::move(out).error());
  return std::optional<std::int32_t>(*out);
}

Result<bool> Args::boolean(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
  auto out = jr::read_bool(*value);
  if (!out.ok()) return invalid(key, std::move(out).error());
  return out;
}

Result<double> Args::number(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
  if (!value->is_number()) return invalid(key, jr::invalid_type(*value, kF64));
  return value->get<double>();
}

Result<std::vector<std::int64_t>> Args::i64_list(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
  BREVANE_TRY_ASSIGN(const std::size_t count, list_size(key, *value));
  std::vector<std::int64_t> out;
  out.reserve(count);
  for (const auto& item : *value) {
    auto id = jr::read_i64(item);
    if (!id.ok()) return invalid(key, std::move(id).error());
    out.push_back(*id);
  }
  return out;
}

Result<std::optional<utils::JsonValue>> Args::opt_json(std::string_view key) const {
  const nlohmann::json* value = optional(key);
  if (value == nullptr || value->is_null()) return std::optional<utils::JsonValue>{};
  return std::optional<utils::JsonValue>(utils::JsonValue(*value));
}

}  // namespace brevane::commands
