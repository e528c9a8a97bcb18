/*
 * Writes shell scripts into a temporary directory and sets their permissions, so that a search
 * path pointing there finds them.
 */
#include "support/fake_program.hpp"

#include <fstream>
#include <stdexcept>

namespace brevane::testing {

void FakePrograms::add(const std::string& name, const std::string& body, bool executable) const {
  const auto file = dir_.path() / name;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "#!/bin/sh\n" << body << '\n';
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  using std::filesystem::perms;
  // A non-executable script gets owner read and write alone, giving a file that exists but cannot
  // be run.
  std::filesystem::permissions(file, executable ? perms::owner_all | perms::group_read | perms::others_read
                                                : perms::owner_read | perms::owner_write);
}

}  // namespace brevane::testing
