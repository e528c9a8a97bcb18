/*
 * Walks the text byte by byte and appends each byte, escaped or unchanged, between two double
 * quotes.
 */
#include "utils/debug_quote.hpp"

#include <fmt/format.h>

namespace brevane::utils {

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the c < 0x20 test
    // below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c == 0) {
          out += "\\0";
        } else if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          // Bytes from 0x80 up land here too, so UTF-8 sequences pass through unchanged and
          // unchecked.
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace brevane::utils
