/*
 * Parses, prints and orders semantic versions. Parsing peels the text from the right: build
 * metadata first, then the pre-release, and what remains must be three dotted numbers. The helpers
 * check one part each and answer nullopt on bad input, which parse passes on, so a SemVer it
 * returns has passed every check. The ordering relies on those checks, above all on numeric
 * pre-release identifiers having no leading zeros.
 */
#include "updater/semver.hpp"

#include <charconv>

namespace brevane::updater {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// An empty string is not a number, so "1..3" fails at its minor part.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

bool identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric part: digits only, no leading zero, within 64 bits.
std::optional<std::uint64_t> number(std::string_view s) {
  // "0" passes, "01" does not.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // Overflow comes back in ec: 18446744073709551615 is accepted, one more is refused.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Dot-separated identifiers, none empty; numeric pre-release identifiers have no leading zero.
std::optional<std::vector<std::string>> identifiers(std::string_view s, bool pre_release) {
  std::vector<std::string> out;
  while (true) {
    // "rc.1" yields "rc", then "1", where no dot is left and the list is returned. "rc." leaves an
    // empty last part and is refused.
    auto dot = s.find('.');
    auto part = s.substr(0, dot);
    if (part.empty()) return std::nullopt;
    for (char c : part)
      if (!identifier_char(c)) return std::nullopt;
    if (pre_release && all_digits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
    out.emplace_back(part);
    if (dot == std::string_view::npos) return out;
    s.remove_prefix(dot + 1);
  }
}

// Numeric identifiers are never converted, so they may exceed 64 bits: "9" is below "10" because
// it is shorter.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool na = all_digits(a);
  const bool nb = all_digits(b);
  if (na && nb) {
    // Equal-length digit strings without leading zeros order as their numbers.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  // Plain byte order, so upper case ranks below lower case: "RC" < "rc".
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
  SemVer v;
  // The plus must be handled before the hyphen: in "1.0.0+a-b" the hyphen belongs to the build
  // metadata.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    auto build = identifiers(text.substr(plus + 1), false);
    if (!build) return std::nullopt;
    v.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  // Only the first hyphen separates; "1.0.0-x-y" has the single identifier "x-y".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    auto pre = identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    v.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  auto first = text.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto major = number(text.substr(0, first));
  auto minor = number(text.substr(first + 1, second - first - 1));
  auto patch = number(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::string SemVer::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre_release.size(); ++i)
    out += (i == 0 ? "-" : ".") + pre_release[i];
  if (!build.empty()) out += "+" + build;
  return out;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // At least one side is a plain release; equal sizes then mean that both are.
  if (a.pre_release.empty() || b.pre_release.empty())
    return b.pre_release.size() == a.pre_release.size() ? std::strong_ordering::equal
           : a.pre_release.empty()                      ? std::strong_ordering::greater
                                                        : std::strong_ordering::less;
  for (std::size_t i = 0; i < a.pre_release.size() && i < b.pre_release.size(); ++i)
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  // All shared identifiers were equal: "alpha" (1) is below "alpha.1" (2).
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace brevane::updater
