#include "utils/upper_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace brevane::utils {

std::string to_upper_unicode(std::string_view text) {
  // The root locale gives the language-neutral mappings (no Turkish dotted I and the like).
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toUpper(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace brevane::utils
