#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::updater {

// Whether `bytes` start like an executable (or position-independent executable) ELF file for the
// machine this program was built for.
[[nodiscard]] bool is_elf_executable(std::string_view bytes);

// Replaces the executable `target` with the program inside `gzipped` (a gzip file of at most
// `max_size` bytes once unpacked): the program must be an ELF executable for this machine; it is written
// to a new file in the target's folder, made 0755, synced, and renamed over the target, so that the
// target is the old file or the new one at every moment. A running copy keeps running the old file.
// A folder the user cannot write to fails with a message that says so; nothing asks for more rights.
[[nodiscard]] Status install_executable(const std::filesystem::path& target, std::string_view gzipped,
                                        std::size_t max_size);

}  // namespace brevane::updater
