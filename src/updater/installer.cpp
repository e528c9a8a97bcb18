/*
 * Puts the program from a gzipped download in place of an installed one. install_executable
 * unpacks it in memory, checks its ELF header and only then calls replace_file, so a download that
 * fails a check leaves the target untouched. The header shows what kind of file it is, not who
 * made it.
 */
#include "updater/installer.hpp"

#include <elf.h>

#include <cstring>
#include <string>

#include <fmt/format.h>

#include "utils/gzip.hpp"
#include "utils/os_error.hpp"
#include "utils/replace_file.hpp"

namespace brevane::updater {
namespace {

#if defined(__x86_64__)
// Taken from the compiler's target, not the running kernel: a 32-bit build on a 64-bit system
// accepts only 32-bit updates.
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#else
#error "unknown machine"
#endif

constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// Its parameters must fit ReplaceOptions::refused, through which install_executable hands it to
// replace_file.
Error not_writable(const std::string& folder, int err) {
  return make_error(ErrorKind::io,
                    fmt::format("cannot write to {}: {}; install the update as a user who may change the "
                                "program there, or replace the program by hand",
                                folder, utils::os_error_text(err)));
}

}  // namespace

bool is_elf_executable(std::string_view bytes) {
  // The identification bytes and the two 16-bit fields after them are laid out alike for both classes.
  if (bytes.size() < sizeof(Elf32_Ehdr)) return false;
  const auto* ident = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
  // The byte order must be checked before the fields below are read: they are stored in the file's
  // own order, and a plain copy gives the right numbers only when that is also ours.
  if (ident[EI_CLASS] != kClass || ident[EI_DATA] != kData || ident[EI_VERSION] != EV_CURRENT) return false;
  std::uint16_t type = 0;
  std::uint16_t machine = 0;
  // Copied rather than read through a pointer, as the bytes may not be aligned. The type is at
  // offset 16 and the machine at 18.
  std::memcpy(&type, ident + EI_NIDENT, sizeof type);
  std::memcpy(&machine, ident + EI_NIDENT + 2, sizeof machine);
  // Position-independent executables carry the type ET_DYN, so both types count.
  return (type == ET_EXEC || type == ET_DYN) && machine == kMachine;
}

Status install_executable(const std::filesystem::path& target, std::string_view gzipped, std::size_t max_size) {
  auto unpacked = utils::gunzip_first_member(gzipped, max_size);
  if (unpacked.outcome == utils::Gunzipped::Outcome::too_large)
    return make_error(ErrorKind::invalid, fmt::format("the update is larger than {} bytes unpacked", max_size));
  if (unpacked.outcome != utils::Gunzipped::Outcome::ok)
    return make_error(ErrorKind::invalid, "the update is not a valid gzip file");
  if (!is_elf_executable(unpacked.data))
    return make_error(ErrorKind::invalid, "the update is not an executable program for this machine");

  utils::ReplaceOptions options;
  options.mode = 0755;
  options.refused = not_writable;
  return utils::replace_file(target.string(), unpacked.data, options);
}

}  // namespace brevane::updater
