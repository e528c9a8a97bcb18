/*
 * Translates an accelerator by taking parts off its left end: each part before a separating "+"
 * must be a known modifier, and what remains must be a key. Both lookups compare the exact
 * spelling, so "ctrl" or "enter" gives nothing.
 */
#include "shell/accelerator.hpp"

#include <array>
#include <cctype>

namespace brevane::shell {
namespace {

struct Name {
  std::string_view shell;
  std::string_view gtk;
};

constexpr std::array<Name, 8> kModifiers = {{
    {"CmdOrCtrl", "<Control>"},
    {"CommandOrControl", "<Control>"},
    {"Ctrl", "<Control>"},
    {"Control", "<Control>"},
    {"Shift", "<Shift>"},
    {"Alt", "<Alt>"},
    {"Option", "<Alt>"},
    {"Super", "<Super>"},
}};

constexpr std::array<Name, 20> kKeys = {{
    {",", "comma"},       {".", "period"},       {"=", "equal"},       {"Plus", "plus"},    {"-", "minus"},
    {"[", "bracketleft"}, {"]", "bracketright"}, {"/", "slash"},       {"\\", "backslash"}, {";", "semicolon"},
    {"'", "apostrophe"},  {"`", "grave"},        {"Up", "Up"},         {"Down", "Down"},    {"Left", "Left"},
    {"Right", "Right"},   {"Enter", "Return"},   {"Escape", "Escape"}, {"Space", "space"},  {"Tab", "Tab"},
}};

// Tries the table first, then a single letter or digit, lowered so that "N" gives "n", then "F"
// with one or two digits, as in "F5" or "F12". An empty key fits none of these.
std::optional<std::string> key_name(std::string_view key) {
  for (const auto& k : kKeys)
    if (k.shell == key) return std::string(k.gtk);
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  // A lone "F" was already taken as a letter above, so at least one digit must follow here.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    for (char c : key.substr(1))
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::string(key);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> gtk_accelerator(std::string_view accelerator) {
  std::string out;
  while (true) {
    // The key may itself be "+" only as "Plus"; every other "+" separates parts.
    auto plus = accelerator.find('+');
    // A "+" at the very end is no separator: "Ctrl+" is looked up whole as a key and refused.
    if (plus == std::string_view::npos || plus + 1 == accelerator.size()) break;
    auto part = accelerator.substr(0, plus);
    const Name* modifier = nullptr;
    for (const auto& m : kModifiers)
      if (m.shell == part) modifier = &m;
    if (modifier == nullptr) return std::nullopt;
    out += modifier->gtk;
    // "CmdOrCtrl+Shift+N" shrinks to "Shift+N" and then "N", while out grows to
    // "<Control><Shift>".
    accelerator.remove_prefix(plus + 1);
  }
  auto key = key_name(accelerator);
  if (!key) return std::nullopt;
  return out + *key;
}

}  // namespace brevane::shell
