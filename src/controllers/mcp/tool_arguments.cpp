/*
 * Extracts typed values from a tool's JSON arguments without throwing on a wrong type. The three
 * readers share one lookup and then check the type of what it found, so an absent member and a
 * mistyped one, including a JSON null, give the same empty result.
 */
#include "controllers/mcp/tool_arguments.hpp"

#include <limits>
#include <nlohmann/json.hpp>

namespace brevane::mcp {
namespace {

// The pointer refers into the arguments, so it is valid only while they are alive and unchanged.
const nlohmann::json* member(const nlohmann::json& arguments, std::string_view name) {
  if (!arguments.is_object()) return nullptr;
  auto found = arguments.find(name);
  return found == arguments.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view name) {
  const auto* value = member(arguments, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::int64_t> integer_argument(const nlohmann::json& arguments, std::string_view name) {
  const auto* value = member(arguments, name);
  if (value == nullptr) return std::nullopt;
  // The reader keeps integer tokens as integers and everything with a fraction or exponent as a double.
  if (value->is_number_unsigned()) {
    // Unsigned values go first because is_number_integer is true for them too. Converted
    // unchecked, 18446744073709551615 would turn into -1.
    const auto unsigned_value = value->get<std::uint64_t>();
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(unsigned_value);
  }
  // Negative integers such as -5 arrive here.
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return std::nullopt;
}

std::optional<models::StringListMap> tags_argument(const nlohmann::json& arguments, std::string_view name) {
  const auto* value = member(arguments, name);
  if (value == nullptr || !value->is_object()) return std::nullopt;
  models::StringListMap tags;
  for (const auto& [key, values] : value->items()) {
    // One bad value discards the tags already gathered: {"env": ["prod"], "action": "click"} gives
    // nothing, while {} gives an empty map.
    if (!values.is_array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& text : values) {
      if (!text.is_string()) return std::nullopt;
      texts.push_back(text.get<std::string>());
    }
    tags.emplace(key, std::move(texts));
  }
  return tags;
}

}  // namespace brevane::mcp
