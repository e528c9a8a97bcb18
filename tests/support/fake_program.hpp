#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace brevane::testing {

// A directory to use as the search path, holding shell scripts that stand in for outside programs.
class FakePrograms {
 public:
  // Writes an executable script `name` whose body runs under /bin/sh.
  void add(const std::string& name, const std::string& body, bool executable = true) const;
  [[nodiscard]] std::string search_path() const { return dir_.path().string(); }
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

}  // namespace brevane::testing
