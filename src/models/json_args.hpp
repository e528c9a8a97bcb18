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

namespace brevane::models {

// Arguments deeper than this are refused, for commands and shell operations alike, as the page's JSON
// reader does, so that no recursive walk over them (writing them out again, comparing) can run out of stack
// on a worker thread or the main thread.
inline constexpr int kMaxArgsDepth = 128;

// Reads the named arguments of one call (a command, a shell operation) from its JSON object, each by its
// type with the readers of json_read. Keys nobody asks for are ignored; the optional readers take null
// for absent. How a failure is worded belongs to the caller: a subclass says it.
class JsonArgs {
 public:
  // `object` must outlive the reader.
  explicit JsonArgs(const nlohmann::json& object) : object_(&object) {}
  JsonArgs(const JsonArgs&) = delete;
  JsonArgs& operator=(const JsonArgs&) = delete;
  virtual ~JsonArgs() = default;

  [[nodiscard]] Result<std::string> text(std::string_view key) const;
  [[nodiscard]] Result<std::optional<std::string>> opt_text(std::string_view key) const;
  [[nodiscard]] Result<std::int64_t> i64(std::string_view key) const;
  [[nodiscard]] Result<std::optional<std::int64_t>> opt_i64(std::string_view key) const;
  [[nodiscard]] Result<std::optional<std::int32_t>> opt_i32(std::string_view key) const;
  [[nodiscard]] Result<bool> boolean(std::string_view key) const;
  [[nodiscard]] Result<std::optional<bool>> opt_boolean(std::string_view key) const;
  // Any JSON number, integers included.
  [[nodiscard]] Result<double> number(std::string_view key) const;
  [[nodiscard]] Result<std::optional<double>> opt_number(std::string_view key) const;
  [[nodiscard]] Result<std::vector<std::int64_t>> i64_list(std::string_view key) const;
  // Any JSON value but null, unchanged.
  [[nodiscard]] Result<std::optional<utils::JsonValue>> opt_json(std::string_view key) const;

  // A record read by its own reader, whose messages become the reason of the error.
  template <class T>
  [[nodiscard]] Result<T> record(std::string_view key, json_read::Reader<T> read) const {
    BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key, kRecord));
    Result<T> out = read(*value);
    if (!out.ok()) return invalid(key, std::move(out).error(), kRecord);
    return out;
  }

  template <class T>
  [[nodiscard]] Result<std::vector<T>> record_list(std::string_view key, json_read::Reader<T> read) const {
    BREVANE_TRY_ASSIGN(const nlohmann::json* value, required(key, kList));
    BREVANE_TRY_ASSIGN(const std::size_t count, list_size(key, *value));
    std::vector<T> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      Result<T> item = read(element(*value, i));
      if (!item.ok()) return invalid(key, std::move(item).error(), kList);
      out.push_back(std::move(item).value());
    }
    return out;
  }

  // The member `key`, or nullptr when it is absent (or the arguments are no object).
  [[nodiscard]] const nlohmann::json* find(std::string_view key) const;

  // The caller's error for a member whose value does not read: `reason` is the reader's text, `expected`
  // names what was asked for ("a string", "a number").
  [[nodiscard]] virtual Error invalid(std::string_view key, Error reason, std::string_view expected) const = 0;
  // The caller's error for a required member that is absent.
  [[nodiscard]] virtual Error missing(std::string_view key, std::string_view expected) const = 0;

 private:
  static constexpr std::string_view kRecord = "a record";
  static constexpr std::string_view kList = "a sequence";

  [[nodiscard]] Result<const nlohmann::json*> required(std::string_view key, std::string_view expected) const;
  template <class T>
  [[nodiscard]] Result<T> read_required(std::string_view key, std::string_view expected,
                                        json_read::Reader<T> reader) const;
  template <class T>
  [[nodiscard]] Result<std::optional<T>> read_optional(std::string_view key, std::string_view expected,
                                                       json_read::Reader<T> reader) const;
  // Present and not null, or nullptr.
  [[nodiscard]] const nlohmann::json* given(std::string_view key) const;
  [[nodiscard]] Result<std::size_t> list_size(std::string_view key, const nlohmann::json& value) const;
  [[nodiscard]] static const nlohmann::json& element(const nlohmann::json& list, std::size_t index);

  const nlohmann::json* object_;
};

}  // namespace brevane::models
