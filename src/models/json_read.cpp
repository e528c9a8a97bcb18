/*
 * Checks parsed JSON values against a wanted type and builds the error texts for those that do not
 * match. The scalar readers return the value or an error in which describe says what was found,
 * and the list and map readers build on them and stop at the first bad element. RecordReader hands
 * out a record's fields by index, whether the record came as an object or as an array. Its open
 * checks only the outer kind, field checks for an array that is too short, and finish has to be
 * called as well to refuse one that is too long.
 */
#include "models/json_read.hpp"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "utils/debug_quote.hpp"

namespace brevane::models::json_read {
namespace {

using expected::kMap;
using expected::kSequence;
using expected::kString;
constexpr std::string_view kBool = expected::kBoolean;
constexpr std::string_view kI64 = "i64";
constexpr std::string_view kI32 = "i32";
constexpr std::string_view kFewer = "fewer elements in array";

// A whole double is formatted without a fraction, so 2.0 would look like an integer in an error
// text; adding ".0" keeps it apart. Texts with a point or an exponent (1e+30), and "inf" and
// "nan", are caught by the searched letters and stay as they are.
std::string float_text(double d) {
  std::string s = fmt::format("{}", d);
  if (s.find_first_of(".eni") == std::string::npos) s += ".0";
  return s;
}

// Integers with their exact text; floats are never integers here, whatever their value.
template <class T>
Result<T> read_integer(const nlohmann::json& value, std::string_view expected) {
  // Must come before the signed case: is_number_integer is also true for unsigned values, and
  // 18446744073709551615 read as a signed 64-bit integer would turn into -1.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // The maximum is never negative, so its cast is exact and the comparison stays unsigned. As an
    // i32, 2147483648 fails with "invalid value: integer `2147483648`, expected i32".
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return invalid_value(value, expected);
    return static_cast<T>(u);
  }
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    // Can only be true for a T narrower than 64 bits, such as an i32 given -2147483649.
    if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) {
      return invalid_value(value, expected);
    }
    return static_cast<T>(i);
  }
  return invalid_type(value, expected);
}

}  // namespace

std::string describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return "string " + utils::debug_quoted(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case nlohmann::json::value_t::number_float:
      return fmt::format("floating point `{}`", float_text(value.get<double>()));
    case nlohmann::json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::binary:
      return "byte array";
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      break;
  }
  return "null";
}

Error invalid_type(const nlohmann::json& value, std::string_view expected) {
  return make_error(ErrorKind::invalid,
                    fmt::format("invalid type: {}, expected {}", describe(value), expected));
}

Error invalid_value(const nlohmann::json& value, std::string_view expected) {
  return make_error(ErrorKind::invalid,
                    fmt::format("invalid value: {}, expected {}", describe(value), expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return make_error(ErrorKind::invalid, fmt::format("invalid length {}, expected {}", length, expected));
}

Error missing_field(std::string_view key) {
  return make_error(ErrorKind::invalid, fmt::format("missing field `{}`", key));
}

bool is_null(const nlohmann::json& value) {
  return value.is_null();
}

Result<std::string> read_string(const nlohmann::json& value) {
  if (!value.is_string()) return invalid_type(value, kString);
  return value.get<std::string>();
}

Result<std::int64_t> read_i64(const nlohmann::json& value) {
  return read_integer<std::int64_t>(value, kI64);
}

Result<std::int32_t> read_i32(const nlohmann::json& value) {
  return read_integer<std::int32_t>(value, kI32);
}

Result<bool> read_bool(const nlohmann::json& value) {
  if (!value.is_boolean()) return invalid_type(value, kBool);
  return value.get<bool>();
}

Result<std::vector<std::string>> read_string_list(const nlohmann::json& value) {
  if (!value.is_array()) return invalid_type(value, kSequence);
  std::vector<std::string> out;
  out.reserve(value.size());
  for (const auto& item : value) {
    // An element of another type, null included, ends the read with its own error, which does not
    // say at which position it stood.
    BREVANE_TRY_ASSIGN(auto text, read_string(item));
    out.push_back(std::move(text));
  }
  return out;
}

Result<StringListMap> read_string_list_map(const nlohmann::json& value) {
  if (!value.is_object()) return invalid_type(value, kMap);
  StringListMap out;
  for (const auto& [key, item] : value.items()) {
    BREVANE_TRY_ASSIGN(auto list, read_string_list(item));
    out.emplace(key, std::move(list));
  }
  return out;
}

Result<RecordReader> RecordReader::open(const nlohmann::json& value, const RecordShape& shape) {
  if (!value.is_object() && !value.is_array()) return invalid_type(value, shape.expecting);
  return RecordReader(value, shape);
}

// The index must be below the number of keys, as the object branch looks it up unchecked. An
// object never fails here: an absent key gives nullptr, and the caller must report it if the field
// is required.
Result<const nlohmann::json*> RecordReader::field(std::size_t index) const {
  if (value_->is_object()) {
    const auto it = value_->find(shape_->keys[index]);
    return it == value_->end() ? nullptr : &*it;
  }
  if (index < value_->size()) return &(*value_)[index];
  // With one required value, [] fails at index 0 with "invalid length 0", while a one-element
  // array gives nullptr for index 1 and later.
  if (index < shape_->required_in_array) return invalid_length(value_->size(), shape_->array_expecting);
  return static_cast<const nlohmann::json*>(nullptr);
}

Status RecordReader::finish() const {
  // Ten values for nine keys give "invalid length 10, expected fewer elements in array". Objects
  // pass with extra keys.
  if (value_->is_array() && value_->size() > shape_->keys.size()) return invalid_length(value_->size(), kFewer);
  return {};
}

}  // namespace brevane::models::json_read
