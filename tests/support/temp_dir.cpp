/*
 * Makes a uniquely named directory in the constructor and deletes it in the destructor, with a
 * helper that lists a folder's entries.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace brevane::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brevane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out.push_back(e.path().filename().string());
  // directory_iterator promises no order, so exact comparisons need the sort.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace brevane::testing
