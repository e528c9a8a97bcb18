/*
 * Keeps a JSON value behind an owning pointer and converts it to and from text. Copying, comparing
 * and dumping all read through get(), which answers a shared null for a moved-from value, so such
 * a value behaves as null. All text comes from dump_compact, so wrapped and bare values are
 * written alike.
 */
#include "utils/json_value.hpp"

#include <nlohmann/json.hpp>

#include "utils/strict_json.hpp"

namespace brevane::utils {
namespace {

// Stored values were read within 128 levels before they were written.
constexpr int kMaxStoredDepth = 128;

const nlohmann::json& null_json() {
  static const nlohmann::json null_value;
  return null_value;
}

}  // namespace

JsonValue::JsonValue() : value_(std::make_unique<nlohmann::json>()) {}
// make_unique initialises with parentheses; braces could wrap the value in a one-element array.
JsonValue::JsonValue(nlohmann::json value) : value_(std::make_unique<nlohmann::json>(std::move(value))) {}
JsonValue::JsonValue(const JsonValue& other) : value_(std::make_unique<nlohmann::json>(other.get())) {}
// Defaulted here because deleting through the pointer needs the complete JSON type, which the
// header only forward declares.
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue& JsonValue::operator=(const JsonValue& other) {
  // The copy is made before the old value is released, so a failed allocation leaves this value
  // unchanged.
  if (this != &other) value_ = std::make_unique<nlohmann::json>(other.get());
  return *this;
}

std::optional<JsonValue> JsonValue::parse(std::string_view text) {
  auto parsed = read_json(text, {.max_depth = kMaxStoredDepth});
  if (!parsed.ok()) return std::nullopt;
  return JsonValue(std::move(parsed).value());
}

const nlohmann::json& JsonValue::get() const {
  return value_ ? *value_ : null_json();
}

bool JsonValue::is_null() const {
  return get().is_null();
}

std::string JsonValue::dump() const {
  return dump_compact(get());
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  // Numbers compare across types: 1 equals 1.0, although their texts differ.
  return a.get() == b.get();
}

std::string dump_compact(const nlohmann::json& value) {
  // An indent of -1 keeps everything on one line. The replace handler matters: the default one
  // throws on invalid UTF-8.
  return value.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

void write_json_value(JsonWriter& w, const nlohmann::json& value) {
  w.raw(dump_compact(value));
}

void write_json(JsonWriter& w, const JsonValue& value) {
  write_json_value(w, value.get());
}

}  // namespace brevane::utils
