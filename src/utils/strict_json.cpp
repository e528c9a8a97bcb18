/*
 * Reads JSON from a byte view with one forward-moving cursor, either building nlohmann values or
 * only checking and skipping them. The public readers pass over white space through peek, consume
 * their token and leave pos_ just behind it, where the next reader carries on. A failure names the
 * byte where the cursor stands and nothing rewinds, so a cursor is spent after an error. read_json
 * drives the whole path: it sets the unique keys, builds one value from level 1 and then demands
 * the end of the text.
 */
#include "utils/strict_json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace brevane::utils {

namespace {

bool is_ws(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// Plain char may be signed, in which case bytes from 0x80 up would be negative and the range
// checks on them would go wrong.
unsigned char byte(char c) {
  return static_cast<unsigned char>(c);
}

// Length of the valid UTF-8 sequence starting at s[i] (which is >= 0x80), or 0 when it is not one.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  const unsigned char b0 = byte(s[i]);
  // The bounds test comes first, so a sequence cut off by the end of the text yields 0 instead of
  // a read past it.
  auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i + k < s.size() && byte(s[i + k]) >= lo && byte(s[i + k]) <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  // The narrowed second byte after E0 and F0 shuts out overlong forms, after ED the surrogates
  // U+D800 to U+DFFF, and after F4 anything above U+10FFFF.
  if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point that is not a surrogate and is at most 0x10FFFF, which scan_string ensures.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Whether a number token too far from zero or too close to it for a double is the latter (it then
// reads as zero, as JSON readers do; the former is refused).
bool underflows(std::string_view t) {
  // Relies on a token that number() accepted, so t[0] exists and only digits follow the exponent
  // mark and its sign. "1e-400" gives 1 - 400 = -399, an underflow; "1e400" gives 401, which is
  // not.
  std::size_t i = (t[0] == '-') ? 1 : 0;
  long long scale = 0;  // decimal exponent of the first significant digit, roughly
  std::size_t int_digits = 0;
  bool seen_nonzero = false;
  for (; i < t.size() && is_digit(t[i]); ++i) {
    if (t[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (int_digits > 0) {
    scale = static_cast<long long>(int_digits);
  } else if (i < t.size() && t[i] == '.') {
    ++i;
    long long zeros = 0;
    while (i < t.size() && t[i] == '0')
      ++zeros, ++i;
    scale = -zeros;
  }
  while (i < t.size() && (is_digit(t[i]) || t[i] == '.'))
    ++i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    long long e = 0;
    // The cap keeps an exponent of any length from overflowing the sum.
    for (; i < t.size(); ++i)
      e = std::min<long long>(e * 10 + (t[i] - '0'), 1'000'000'000LL);
    scale += negative ? -e : e;
  }
  return scale <= 0;
}

}  // namespace

Error StrictJsonCursor::fail(std::string_view what) const {
  return make_error(ErrorKind::invalid, fmt::format("{} at byte {}", what, pos_));
}

Error StrictJsonCursor::deeper_than_allowed() const {
  Error error = fail(kJsonTooDeep);
  error.kind = ErrorKind::too_deep;
  return error;
}

char StrictJsonCursor::peek() {
  while (pos_ < text_.size() && is_ws(text_[pos_]))
    ++pos_;
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

bool StrictJsonCursor::at_end() {
  peek();
  return pos_ >= text_.size();
}

bool StrictJsonCursor::consume(char c) {
  // peek also returns 0 at the end of the text, so without the at_end test a `c` of 0 would match
  // there and push pos_ past the end.
  if (peek() != c || at_end()) return false;
  ++pos_;
  return true;
}

Status StrictJsonCursor::expect(char c) {
  if (!consume(c)) return fail(fmt::format("expected '{}'", c));
  return {};
}

Status StrictJsonCursor::scan_string(std::string* out) {
  if (!consume('"')) return fail("expected a string");
  for (;;) {
    const std::size_t run = pos_;
    while (pos_ < text_.size()) {
      const unsigned char c = byte(text_[pos_]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++pos_;
    }
    if (out != nullptr) out->append(text_.substr(run, pos_ - run));
    if (pos_ >= text_.size()) return fail("unterminated string");
    const unsigned char c = byte(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return {};
    }
    if (c < 0x20) return fail("control character in string");
    if (c >= 0x80) {
      const std::size_t n = utf8_sequence(text_, pos_);
      if (n == 0) return fail("invalid UTF-8");
      if (out != nullptr) out->append(text_.substr(pos_, n));
      pos_ += n;
      continue;
    }
    // An escape.
    if (++pos_ >= text_.size()) return fail("unterminated escape");
    const char e = text_[pos_++];
    char plain = 0;
    switch (e) {
      case '"':
        plain = '"';
        break;
      case '\\':
        plain = '\\';
        break;
      case '/':
        plain = '/';
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u':
        break;
      default:
        return fail("invalid escape");
    }
    if (plain != 0) {
      if (out != nullptr) out->push_back(plain);
      continue;
    }
    // pos_ moves only after all four digits are good, so a failure points at the first of them.
    auto read_hex4 = [this]() -> int {
      if (pos_ + 4 > text_.size()) return -1;
      int v = 0;
      for (int k = 0; k < 4; ++k) {
        const int h = hex_value(text_[pos_ + static_cast<std::size_t>(k)]);
        if (h < 0) return -1;
        v = v * 16 + h;
      }
      pos_ += 4;
      return v;
    };
    const int unit = read_hex4();
    if (unit < 0) return fail("invalid \\u escape");
    std::uint32_t cp = static_cast<std::uint32_t>(unit);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A leading surrogate must be followed by an escaped trailing one.
      if (pos_ + 2 > text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
        // A string that is only skipped may hold a lone surrogate, so skip_value passes texts that
        // value() refuses. pos_ still stands behind the first escape, and what follows is scanned
        // as ordinary content.
        if (out == nullptr) continue;
        return fail("lone leading surrogate in hex escape");
      }
      pos_ += 2;
      const int low = read_hex4();
      if (low < 0) return fail("invalid \\u escape");
      if (low < 0xDC00 || low > 0xDFFF) {
        if (out == nullptr) continue;
        return fail("unexpected end of hex escape");
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      if (out == nullptr) continue;
      return fail("lone trailing surrogate in hex escape");
    }
    if (out != nullptr) append_utf8(*out, cp);
  }
}

Result<std::string> StrictJsonCursor::string() {
  std::string out;
  BREVANE_TRY(scan_string(&out));
  return out;
}

Status StrictJsonCursor::skip_string() {
  return scan_string(nullptr);
}

// The returned text is a view into the input and is valid only as long as that is.
Result<StrictJsonCursor::Number> StrictJsonCursor::number() {
  peek();
  const std::size_t start = pos_;
  auto digits = [this] {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_]))
      ++pos_;
    return pos_ - from;
  };
  if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
  if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("expected a number");
  // A leading zero ends the integer part, so "01" yields the token "0" and leaves the "1" for
  // whatever reads next.
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    digits();
  }
  bool integer = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    integer = false;
    if (digits() == 0) return fail("expected a digit after the decimal point");
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    integer = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (digits() == 0) return fail("expected a digit in the exponent");
  }
  return Number{text_.substr(start, pos_ - start), integer};
}

// Judges by spelling, not by value: "1.0" and "1e3" are refused although they are whole. A range
// failure is reported at the byte after the token, since number() has consumed it.
Result<std::int64_t> StrictJsonCursor::i64() {
  const char c = peek();
  if (c != '-' && !is_digit(c)) return fail("expected an integer");
  BREVANE_TRY_ASSIGN(const Number n, number());
  if (!n.integer) return fail("expected an integer");
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), v);
  if (ec != std::errc() || end != n.text.data() + n.text.size()) return fail("integer out of range");
  return v;
}

// Callers peek first, so pos_ is already on the word. The byte after it is not looked at: "nullx"
// passes here and the x meets the next reader.
Status StrictJsonCursor::literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) return fail("expected a value");
  pos_ += word.size();
  return {};
}

// False means that another value is next, still unread; an n that does not begin null is an error.
Result<bool> StrictJsonCursor::null() {
  if (peek() != 'n') return false;
  BREVANE_TRY(literal("null"));
  return true;
}

// Keeps its own stack in place of recursion and has no depth limit. For {"a":[1]} it pushes true,
// reads the key and colon, pushes false, skips 1, then pops on ] and on }, and returns once the
// stack is empty.
Status StrictJsonCursor::skip_value() {
  // One entry per open container: true for an object.
  std::vector<bool> open;
  for (;;) {
    // A value.
    switch (peek()) {
      case '{':
        ++pos_;
        // This break leaves the switch, so an empty container goes on as a finished value; the
        // continue below goes back to read the first member's value.
        if (consume('}')) break;
        open.push_back(true);
        BREVANE_TRY(skip_string());
        BREVANE_TRY(expect(':'));
        continue;
      case '[':
        ++pos_;
        if (consume(']')) break;
        open.push_back(false);
        continue;
      case '"':
        BREVANE_TRY(skip_string());
        break;
      case 't':
        BREVANE_TRY(literal("true"));
        break;
      case 'f':
        BREVANE_TRY(literal("false"));
        break;
      case 'n':
        BREVANE_TRY(literal("null"));
        break;
      default: {
        BREVANE_TRY(number());
        break;
      }
    }
    // After a value: close containers or move to the next member.
    for (;;) {
      if (open.empty()) return {};
      const bool object = open.back();
      // After a comma another key or value must follow, so [1,] and {"a":1,} fail. An array's next
      // element is read by the outer loop.
      if (consume(',')) {
        if (object) {
          BREVANE_TRY(skip_string());
          BREVANE_TRY(expect(':'));
        }
        break;
      }
      BREVANE_TRY(expect(object ? '}' : ']'));
      open.pop_back();
    }
  }
}

Result<nlohmann::json> StrictJsonCursor::value(int depth, int max_depth) {
  switch (peek()) {
    case '{': {
      // Checked before descending, so max_depth also bounds the recursion. Scalars have no level:
      // with a max_depth of 1, [1] passes and [[1]] fails.
      if (depth > max_depth) return deeper_than_allowed();
      ++pos_;
      nlohmann::json obj = nlohmann::json::object();
      if (consume('}')) return obj;
      do {
        BREVANE_TRY_ASSIGN(std::string key, string());
        if (!unique_keys_.empty() && depth == 1 && obj.contains(key) &&
            std::find(unique_keys_.begin(), unique_keys_.end(), key) != unique_keys_.end()) {
          return fail(fmt::format("duplicate field `{}`", key));
        }
        BREVANE_TRY(expect(':'));
        BREVANE_TRY_ASSIGN(nlohmann::json member, value(depth + 1, max_depth));
        obj[std::move(key)] = std::move(member);  // a repeated key keeps its last value
      } while (consume(','));
      BREVANE_TRY(expect('}'));
      return obj;
    }
    case '[': {
      if (depth > max_depth) return deeper_than_allowed();
      ++pos_;
      nlohmann::json arr = nlohmann::json::array();
      if (consume(']')) return arr;
      do {
        BREVANE_TRY_ASSIGN(nlohmann::json element, value(depth + 1, max_depth));
        arr.push_back(std::move(element));
      } while (consume(','));
      BREVANE_TRY(expect(']'));
      return arr;
    }
    case '"': {
      BREVANE_TRY_ASSIGN(std::string s, string());
      return nlohmann::json(std::move(s));
    }
    case 't':
      BREVANE_TRY(literal("true"));
      return nlohmann::json(true);
    case 'f':
      BREVANE_TRY(literal("false"));
      return nlohmann::json(false);
    case 'n':
      BREVANE_TRY(literal("null"));
      return nlohmann::json(nullptr);
    default:
      break;
  }
  BREVANE_TRY_ASSIGN(const Number n, number());
  const char* first = n.text.data();
  const char* last = first + n.text.size();
  // Signed is tried first, then unsigned, so 9223372036854775808 stays exact while
  // 18446744073709551616 falls through to a double. A minus sign rules out the unsigned attempt.
  if (n.integer) {
    // An integer past the range of both reads as a double; from_chars reports that with its error code.
    std::int64_t v = 0;
    if (const auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
      return nlohmann::json(v);
    }
    std::uint64_t u = 0;
    if (const auto r = std::from_chars(first, last, u);
        n.text[0] != '-' && r.ec == std::errc() && r.ptr == last) {
      return nlohmann::json(u);
    }
  }
  double d = 0;
  const auto [end, ec] = std::from_chars(first, last, d);
  if (end != last || (ec != std::errc() && ec != std::errc::result_out_of_range)) return fail("invalid number");
  // from_chars gives the same code for both ends of the range, so the token's text decides:
  // -1e-400 becomes -0.0 and 1e400 fails.
  if (ec == std::errc::result_out_of_range) {
    if (!underflows(n.text)) return fail("number out of range");
    d = n.text[0] == '-' ? -0.0 : 0.0;
  }
  if (!std::isfinite(d)) return fail("number out of range");
  return nlohmann::json(d);
}

Result<nlohmann::json> read_json(std::string_view text, const JsonReadRules& rules) {
  StrictJsonCursor in(text);
  in.set_unique_keys(rules.unique_keys);
  auto value = in.value(1, rules.max_depth);
  if (!value.ok()) {
    // The fixed text replaces the one with a byte offset; other errors pass through unchanged.
    if (value.error().kind == ErrorKind::too_deep)
      return make_error(ErrorKind::too_deep, std::string(kJsonTooDeep));
    return value;
  }
  if (!in.at_end()) return in.fail("trailing characters");
  return value;
}

}  // namespace brevane::utils
