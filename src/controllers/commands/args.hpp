#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "models/json_args.hpp"
#include "utils/result.hpp"

namespace brevane::commands {

// Reads the named arguments of one command call from its JSON object, as the page sent them. Every
// failure names the key and the command: "invalid args `name` for command `rename_project`: command
// rename_project missing required key name". Keys nobody asks for are ignored.
class Args final : public models::JsonArgs {
 public:
  // `object` must outlive the reader.
  Args(std::string_view command, const nlohmann::json& object) : JsonArgs(object), command_(command) {}

  [[nodiscard]] Error invalid(std::string_view key, Error reason, std::string_view expected) const override;
  [[nodiscard]] Error missing(std::string_view key, std::string_view expected) const override;

 private:
  std::string_view command_;
};

}  // namespace brevane::commands
