#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "utils/result.hpp"

namespace brevane::utils {

// A strict RFC 8259 reader over UTF-8 bytes, token by token, for readers that must see every key
// (duplicates included) and bound what they build. Nothing is allocated for values that are skipped,
// and skipping needs no recursion, so no input can exhaust the stack.
class StrictJsonCursor {
 public:
  explicit StrictJsonCursor(std::string_view text) : text_(text) {}

  // Skips blanks, tabs, line feeds and carriage returns; returns the next byte, or 0 at the end.
  char peek();
  [[nodiscard]] bool at_end();
  // Consumes `c` after white space when it is next.
  bool consume(char c);
  [[nodiscard]] Status expect(char c);

  [[nodiscard]] Result<std::string> string();
  [[nodiscard]] Status skip_string();

  // The text of a number token and whether it is written as an integer (no fraction, no exponent).
  struct Number {
    std::string_view text;
    bool integer = false;
  };
  [[nodiscard]] Result<Number> number();
  // An integer token within the signed 64-bit range.
  [[nodiscard]] Result<std::int64_t> i64();
  // Consumes null when it is next.
  [[nodiscard]] Result<bool> null();

  // Any value, checked but not built.
  [[nodiscard]] Status skip_value();
  // Any value, built. `depth` is the nesting level an array or object here would have; deeper than
  // `max_depth` fails. A repeated key keeps its last value, except a unique key in an object at level 1.
  [[nodiscard]] Result<nlohmann::json> value(int depth, int max_depth);
  // The keys that an object at level 1 may give only once.
  void set_unique_keys(std::span<const std::string_view> keys) { unique_keys_ = keys; }

  [[nodiscard]] Error fail(std::string_view what) const;
  // The failure of a value nested past its limit, of kind too_deep.
  [[nodiscard]] Error deeper_than_allowed() const;
  [[nodiscard]] std::size_t offset() const { return pos_; }

 private:
  Status literal(std::string_view word);
  // Decodes (out != nullptr) or only checks the string whose opening quote is at pos_.
  Status scan_string(std::string* out);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::span<const std::string_view> unique_keys_;
};

// The one way JSON text is read into a value: the whole text is one value (white space around it, no byte
// order mark), nested at most `max_depth` levels (the outer array or object is level 1), with the members
// of `unique_keys` given at most once in the outer object.
struct JsonReadRules {
  int max_depth = 0;
  std::span<const std::string_view> unique_keys = {};
};

// The error text of a value nested deeper than its rules allow (of kind too_deep); every other failure
// says what broke and at which byte.
inline constexpr std::string_view kJsonTooDeep = "recursion limit exceeded";

[[nodiscard]] Result<nlohmann::json> read_json(std::string_view text, const JsonReadRules& rules);

}  // namespace brevane::utils
