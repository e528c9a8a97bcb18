/*
 * Turns the members of one JSON object into typed C++ values. A reader first locates its member,
 * through required, where absence is an error, or through given, where absence and null both lead
 * to an empty optional. The value then goes to a json_read function or an inline type check, and a
 * failure there is passed to the virtual invalid together with the key and the expected text, so a
 * subclass decides the final error. The readers change no state and can be called in any order.
 */
#include "models/json_args.hpp"

#include <nlohmann/json.hpp>

namespace brevane::models {
namespace {

namespace jr = json_read;

using jr::expected::kBoolean;
using jr::expected::kInteger;
using jr::expected::kNumber;
using jr::expected::kSequence;
constexpr std::string_view kText = jr::expected::kString;
// Goes into the reason, while kNumber goes into the outer expected text: for true the reason is
// "invalid type: boolean `true`, expected f64".
constexpr std::string_view kF64 = "f64";

}  // namespace

const nlohmann::json* JsonArgs::find(std::string_view key) const {
  // Arguments that are no object count as having no members, so required readers report the key as
  // missing and optional ones give nothing.
  if (!object_->is_object()) return nullptr;
  const auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

const nlohmann::json* JsonArgs::given(std::string_view key) const {
  const nlohmann::json* value = find(key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

// Null passes as a present value here, so a required member given as null fails in the type check
// that follows and is not reported as missing.
Result<const nlohmann::json*> JsonArgs::required(std::string_view key, std::string_view expected) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return missing(key, expected);
  return value;
}

Result<std::size_t> JsonArgs::list_size(std::string_view key, const nlohmann::json& value) const {
  if (!value.is_array()) return invalid(key, jr::invalid_type(value, kSequence), kSequence);
  return value.size();
}

// Called by the record_list template in the header. The index must be below the list's size,
// because the const operator[] does not check it.
const nlohmann::json& JsonArgs::element(const nlohmann::json& list, std::size_t index) {
  return list[index];
}

template <class T>
Result<T> JsonArgs::read_required(std::string_view key, std::string_view expected,
                                  json_read::Reader<T> reader) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key, expected));
  Result<T> out = reader(*value);
  if (!out.ok()) return invalid(key, std::move(out).error(), expected);
  return out;
}

template <class T>
Result<std::optional<T>> JsonArgs::read_optional(std::string_view key, std::string_view expected,
                                                 json_read::Reader<T> reader) const {
  const nlohmann::json* value = given(key);
  if (value == nullptr) return std::optional<T>{};
  Result<T> out = reader(*value);
  if (!out.ok()) return invalid(key, std::move(out).error(), expected);
  return std::optional<T>(std::move(out).value());
}

Result<std::string> JsonArgs::text(std::string_view key) const {
  return read_required<std::string>(key, kText, jr::read_string);
}

Result<std::optional<std::string>> JsonArgs::opt_text(std::string_view key) const {
  return read_optional<std::string>(key, kText, jr::read_string);
}

Result<std::int64_t> JsonArgs::i64(std::string_view key) const {
  return read_required<std::int64_t>(key, kInteger, jr::read_i64);
}

Result<std::optional<std::int64_t>> JsonArgs::opt_i64(std::string_view key) const {
  return read_optional<std::int64_t>(key, kInteger, jr::read_i64);
}

Result<std::optional<std::int32_t>> JsonArgs::opt_i32(std::string_view key) const {
  return read_optional<std::int32_t>(key, kInteger, jr::read_i32);
}

Result<bool> JsonArgs::boolean(std::string_view key) const {
  return read_required<bool>(key, kBoolean, jr::read_bool);
}

Result<std::optional<bool>> JsonArgs::opt_boolean(std::string_view key) const {
  return read_optional<bool>(key, kBoolean, jr::read_bool);
}

Result<double> JsonArgs::number(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key, kNumber));
  // Integers pass too, so 5 reads as 5.0; beyond 2^53 an integer may be rounded to the nearest
  // double.
  if (!value->is_number()) return invalid(key, jr::invalid_type(*value, kF64), kNumber);
  return value->get<double>();
}

Result<std::optional<double>> JsonArgs::opt_number(std::string_view key) const {
  const nlohmann::json* value = given(key);
  if (value == nullptr) return std::optional<double>{};
  if (!value->is_number()) return invalid(key, jr::invalid_type(*value, kF64), kNumber);
  return std::optional<double>(value->get<double>());
}

Result<std::vector<std::int64_t>> JsonArgs::i64_list(std::string_view key) const {
  BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key, kSequence));
  BREVANE_TRY_ASSIGN(const std::size_t count, list_size(key, *value));
  std::vector<std::int64_t> out;
  out.reserve(count);
  for (const auto& item : *value) {
    auto id = jr::read_i64(item);
    // One bad element fails the whole list: [1, 2.5] gives the reason "invalid type: floating
    // point `2.5`, expected i64" and drops the 1. An empty list is fine and gives an empty vector.
    if (!id.ok()) return invalid(key, std::move(id).error(), kSequence);
    out.push_back(*id);
  }
  return out;
}

Result<std::optional<utils::JsonValue>> JsonArgs::opt_json(std::string_view key) const {
  const nlohmann::json* value = given(key);
  // Only absence and null stop here; false, 0 and {} come through as values.
  if (value == nullptr) return std::optional<utils::JsonValue>{};
  return std::optional<utils::JsonValue>(utils::JsonValue(*value));
}

}  // namespace brevane::models
