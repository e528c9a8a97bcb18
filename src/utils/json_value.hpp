#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "utils/json_writer.hpp"

namespace brevane::utils {

// A free-form JSON value (a log's context, a filter's stored criteria) held inside a record. The value
// lives behind a pointer so that record headers need only the forward declaration of the JSON library.
// Objects keep their members sorted by key bytes, so they are written in that order at every depth.
class JsonValue {
 public:
  JsonValue();  // null
  explicit JsonValue(nlohmann::json value);
  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  // The value of JSON text (at most 128 levels deep), or nothing when the text does not read.
  [[nodiscard]] static std::optional<JsonValue> parse(std::string_view text);

  [[nodiscard]] const nlohmann::json& get() const;
  [[nodiscard]] bool is_null() const;
  // Compact text, keys in byte order, invalid UTF-8 replaced.
  [[nodiscard]] std::string dump() const;

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  std::unique_ptr<nlohmann::json> value_;  // empty only after a move: reads as null
};

// Compact text of any JSON value: no white space, object keys in byte order, non-ASCII as UTF-8,
// invalid UTF-8 replaced by U+FFFD. Never throws on content.
[[nodiscard]] std::string dump_compact(const nlohmann::json& value);
void write_json_value(JsonWriter& w, const nlohmann::json& value);
void write_json(JsonWriter& w, const JsonValue& value);

}  // namespace brevane::utils
