#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::utils {

// Compact JSON written straight into a caller's buffer, token by token. It never throws on content:
// texts that are not valid UTF-8 (as the database may hand back) get U+FFFD in place of each bad
// sequence, so the output is always valid JSON text.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(&out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);

  JsonWriter& string(std::string_view text);
  JsonWriter& i64(std::int64_t value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  // Text that already is one complete JSON value.
  JsonWriter& raw(std::string_view json);

  // Absent optional values are written as null.
  JsonWriter& opt_string(const std::optional<std::string>& text);
  JsonWriter& opt_i64(const std::optional<std::int64_t>& value);
  JsonWriter& opt_i32(const std::optional<std::int32_t>& value);

  [[nodiscard]] std::string& buffer() { return *out_; }

 private:
  void separate();

  std::string* out_;
  bool first_ = true;  // no value written yet at this level, or a key was just written
};

// The JSON text of anything that has a `write_json(JsonWriter&, const T&)` found by argument lookup.
template <class T>
[[nodiscard]] std::string write_to_string(const T& value) {
  std::string out;
  JsonWriter w(out);
  write_json(w, value);
  return out;
}

// Appends `text` as a JSON string literal (quotes included) with the escapes JSON requires; invalid
// UTF-8 becomes U+FFFD.
void append_json_string(std::string& out, std::string_view text);

}  // namespace brevane::utils
