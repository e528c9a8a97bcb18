#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/maps.hpp"
#include "utils/result.hpp"

// Reading records from an already parsed JSON value. Keys match exactly; unknown keys are skipped;
// null is absent for an optional field; a record may also come as an array of its field values in
// declaration order. Error texts name what was found and what was expected:
// "invalid type: string \"5\", expected i64".
namespace brevane::models::json_read {

// What an error text says was expected, shared by every reader of JSON values.
namespace expected {
inline constexpr std::string_view kString = "a string";
inline constexpr std::string_view kBoolean = "a boolean";
inline constexpr std::string_view kNumber = "a number";
inline constexpr std::string_view kInteger = "an integer";
inline constexpr std::string_view kSequence = "a sequence";
inline constexpr std::string_view kMap = "a map";
}  // namespace expected

// "string \"abc\"", "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map", "sequence".
[[nodiscard]] std::string describe(const nlohmann::json& value);

[[nodiscard]] Error invalid_type(const nlohmann::json& value, std::string_view expected);
[[nodiscard]] Error invalid_value(const nlohmann::json& value, std::string_view expected);
[[nodiscard]] Error invalid_length(std::size_t length, std::string_view expected);
[[nodiscard]] Error missing_field(std::string_view key);

[[nodiscard]] bool is_null(const nlohmann::json& value);

// Scalars: only a JSON string for text; only a number written without fraction or exponent, within
// the type's range, for integers.
[[nodiscard]] Result<std::string> read_string(const nlohmann::json& value);
[[nodiscard]] Result<std::int64_t> read_i64(const nlohmann::json& value);
[[nodiscard]] Result<std::int32_t> read_i32(const nlohmann::json& value);
[[nodiscard]] Result<bool> read_bool(const nlohmann::json& value);
[[nodiscard]] Result<std::vector<std::string>> read_string_list(const nlohmann::json& value);
// An object whose member values are all arrays of strings (a null member value is refused).
[[nodiscard]] Result<StringListMap> read_string_list_map(const nlohmann::json& value);

// How a record is named in errors and how many leading array values it needs.
struct RecordShape {
  std::string_view expecting;        // "struct GetLogsParams"
  std::string_view array_expecting;  // "struct GetLogsParams with 4 elements"
  std::size_t required_in_array = 0;
  std::span<const std::string_view> keys;  // in declaration order
};

// The fields of one record, from an object (by key) or an array (by position).
class RecordReader {
 public:
  // Fails with the record's expecting text when the value is neither an object nor an array. The value
  // and the shape must outlive the reader (shapes are static tables).
  [[nodiscard]] static Result<RecordReader> open(const nlohmann::json& value, const RecordShape& shape);

  // The value of field `index`, or nullptr when absent. An array too short for a required field fails
  // with its length and the array text.
  [[nodiscard]] Result<const nlohmann::json*> field(std::size_t index) const;
  // An array longer than the record fails with "fewer elements in array".
  [[nodiscard]] Status finish() const;

 private:
  RecordReader(const nlohmann::json& value, const RecordShape& shape) : value_(&value), shape_(&shape) {}
  const nlohmann::json* value_;
  const RecordShape* shape_;
};

template <class T>
using Reader = Result<T> (*)(const nlohmann::json&);

// Absent or null gives nothing.
template <class T>
[[nodiscard]] Result<std::optional<T>> optional_field(const RecordReader& r, std::size_t index,
                                                      Reader<T> read) {
  BREVANE_TRY_ASSIGN(const nlohmann::json* v, r.field(index));
  if (v == nullptr || is_null(*v)) return std::optional<T>{};
  BREVANE_TRY_ASSIGN(T out, read(*v));
  return std::optional<T>(std::move(out));
}

// Absent gives nothing (the caller reports the missing field after reading the others); null is read
// and so refused.
template <class T>
[[nodiscard]] Result<std::optional<T>> required_field(const RecordReader& r, std::size_t index,
                                                      Reader<T> read) {
  BREVANE_TRY_ASSIGN(const nlohmann::json* v, r.field(index));
  if (v == nullptr) return std::optional<T>{};
  BREVANE_TRY_ASSIGN(T out, read(*v));
  return std::optional<T>(std::move(out));
}

}  // namespace brevane::models::json_read
