#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/json_read.hpp"
#include "utils/json_value.hpp"
#include "utils/result.hpp"

namespace brevane::commands {

// Reads the named arguments of one command call from its JSON object, as the page sent them. Every
// failure names the key and the command: "invalid args `name` for command `rename_project`: command
// rename_project missing required key name". Keys nobody asks for are ignored.
class Args {
 public:
  // `object` must outlive the reader.
  Args(std::string_view command, const nlohmann::json& object) : command_(command), object_(&object) {}

  [[nodiscard]] Result<std::string> text(std::string_view key) const;
  [[nodiscard]] Result<std::optional<std::string>> opt_text(std::string_view key) const;
  [[nodiscard]] Result<std::int64_t> i64(std::string_view key) const;
  [[nodiscard]] Result<std::optional<std::int32_t>> opt_i32(std::string_view key) const;
  [[nodiscard]] Result<bool> boolean(std::string_view key) const;
  // Any JSON number, integers included.
  [[nodiscard]] Result<double> number(std::string_view key) const;
  [[nodiscard]] Result<std::vector<std::int64_t>> i64_list(std::string_view key) const;
  // Any JSON value but null, unchanged.
  [[nodiscard]] Result<std::optional<utils::JsonValue>> opt_json(std::string_view key) const;

  // A record read by its own reader, whose messages become the last part of the error.
  template <class T>
  [[nodiscard]] Result<T> record(std::string_view key, models::json_read::Reader<T> read) const {
    BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
    Result<T> out = read(*value);
    if (!out.ok()) return invalid(key, std::move(out).error());
    return out;
  }

  template <class T>
  [[nodiscard]] Result<std::vector<T>> record_list(std::string_view key,
                                                   models::json_read::Reader<T> read) const {
    BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key));
    BREVANE_TRY_ASSIGN(const std::size_t count, list_size(key, *value));
    std::vector<T> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      Result<T> item = read(element(*value, i));
      if (!item.ok()) return invalid(key, std::move(item).error());
      out.push_back(std::move(item).value());
    }
    return out;
  }

 private:
  [[nodiscard]] Result<const nlohmann::json*> required(std::string_view key) const;
  [[nodiscard]] const nlohmann::json* optional(std::string_view key) const;
  [[nodiscard]] Error invalid(std::string_view key, Error reason) const;
  [[nodiscard]] Result<std::size_t> list_size(std::string_view key, const nlohmann::json& value) const;
  [[nodiscard]] static const nlohmann::json& element(const nlohmann::json& list, std::size_t index);

  std::string_view command_;
  const nlohmann::json* object_;
};

}  // namespace brevane::commands
