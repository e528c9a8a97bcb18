/*
 * Appends JSON tokens to the caller's string, using a single flag to place commas. Values and keys
 * call separate() first, which writes a comma unless the flag is set. Opening a container or
 * writing a key sets the flag, and closing a container clears it, so no stack of levels is needed.
 * Nesting is not checked: the caller must pair each begin with its end and write one value after
 * each key.
 */
#include "utils/json_writer.hpp"

#include <fmt/format.h>

#include "utils/utf8.hpp"

namespace brevane::utils {
namespace {

// Bytes that are copied as they are. DEL (0x7F) counts as plain, since JSON does not require
// escaping it.
bool plain(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // Copies the longest plain stretch with one append; it is empty when two special bytes follow
    // each other.
    std::size_t run = i;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run])))
      ++run;
    out.append(text.substr(i, run - i));
    i = run;
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // The result is the number of input bytes to step over, so the increment at the loop's end
      // must be skipped.
      i += append_utf8_lossy_at(out, text, i);
      continue;
    }
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.append(fmt::format("\\u{:04x}", c));
        break;
    }
    ++i;
  }
  out.push_back('"');
}

// For {"a":1,"b":2}, the brace sets the flag, so key a gets no comma; the key sets it again for
// the 1; writing 1 clears it, so key b gets the comma.
void JsonWriter::separate() {
  if (!first_) out_->push_back(',');
  first_ = false;
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_->push_back('{');
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_->push_back('}');
  // The closed container is itself a value of its parent, so a sibling after it needs a comma,
  // even when the container was empty.
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_->push_back('[');
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_->push_back(']');
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  append_json_string(*out_, name);
  out_->push_back(':');
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  append_json_string(*out_, text);
  return *this;
}

JsonWriter& JsonWriter::i64(std::int64_t value) {
  separate();
  fmt::format_to(std::back_inserter(*out_), "{}", value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  out_->append(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_->append("null");
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  separate();
  // Appended unchecked: empty or partial text would break the surrounding JSON.
  out_->append(json);
  return *this;
}

JsonWriter& JsonWriter::opt_string(const std::optional<std::string>& text) {
  return text ? string(*text) : null();
}

JsonWriter& JsonWriter::opt_i64(const std::optional<std::int64_t>& value) {
  return value ? i64(*value) : null();
}

JsonWriter& JsonWriter::opt_i32(const std::optional<std::int32_t>& value) {
  return value ? i64(static_cast<std::int64_t>(*value)) : null();
}

}  // namespace brevane::utils
