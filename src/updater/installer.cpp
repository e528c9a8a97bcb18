#include "updater/installer.hpp"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "utils/gzip.hpp"
#include "utils/os_error.hpp"

namespace brevane::updater {
namespace {

#if defined(__x86_64__)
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

// A file descriptor, closed when dropped.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  // Closes now, reporting a failure that some file systems only show here.
  Status close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return utils::os_error(errno);
    return {};
  }

 private:
  int fd_;
};

// The new file until it has been renamed over the target: removed when anything fails before.
class PendingFile {
 public:
  explicit PendingFile(std::string path) : path_(std::move(path)) {}
  ~PendingFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return utils::os_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Error not_writable(const std::filesystem::path& folder, int err) {
  return make_error(ErrorKind::io,
                    fmt::format("cannot write to {}: {}; install the update as a user who may change the "
                                "program there, or replace the program by hand",
                                folder.string(), utils::os_error_text(err)));
}

}  // namespace

bool is_elf_executable(std::string_view bytes) {
  // The identification bytes and the two 16-bit fields after them are laid out alike for both classes.
  if (bytes.size() < sizeof(Elf32_Ehdr)) return false;
  const auto* ident = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
  if (ident[EI_CLASS] != kClass || ident[EI_DATA] != kData || ident[EI_VERSION] != EV_CURRENT) return false;
  std::uint16_t type = 0;
  std::uint16_t machine = 0;
  std::memcpy(&type, ident + EI_NIDENT, sizeof type);
  std::memcpy(&machine, ident + EI_NIDENT + 2, sizeof machine);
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

  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".update-XXXXXX")).string();
  int raw = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (raw < 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) return not_writable(folder, err);
    return utils::os_error(err);
  }
  Fd fd(raw);
  PendingFile pending(pattern);
  BREVANE_TRY(write_all(fd.get(), unpacked.data));
  if (::fchmod(fd.get(), 0755) != 0) return utils::os_error(errno);
  if (::fsync(fd.get()) != 0) return utils::os_error(errno);
  BREVANE_TRY(fd.close());
  if (::rename(pending.path().c_str(), target.c_str()) != 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) return not_writable(folder, err);
    return utils::os_error(err);
  }
  pending.keep();
  // The rename itself reaches the disk with the folder's own sync.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

}  // namespace brevane::updater
