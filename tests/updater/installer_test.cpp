/*
 * Runs install_executable on a small target file in a temporary folder and checks what is left on
 * disk. The bytes of a real system executable are gzipped to make an acceptable update, or altered
 * first to make one that must be refused. After a success the target holds the new bytes, after a
 * refusal still the old ones. The folder listing is compared too, so a leftover temporary file
 * fails the test.
 */
#include "updater/installer.hpp"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/gzip.hpp"
#include "support/minisign_keys.hpp"
#include "support/temp_dir.hpp"
#include "utils/file_write.hpp"

namespace brevane::updater {
namespace {

namespace fs = std::filesystem;
using testing::gzip;
using testing::names_in;
using testing::read_file;

// 256 shifted left by 20 is 268435456 bytes, the limit on the unpacked size where a case does not
// test the limit itself.
constexpr std::size_t kMax = std::size_t{256} << 20;

// A small executable of this machine.
const std::string& this_program() {
  static const std::string bytes = read_file("/bin/true");
  return bytes;
}

fs::path old_program(const fs::path& folder) {
  auto target = folder / "brevane_desktop";
  EXPECT_TRUE(utils::write_whole_file(target.string(), "old program").ok());
  // Differs from the 0755 expected after an install, so that check cannot pass because the old
  // mode was kept.
  fs::permissions(target, fs::perms(0700));
  return target;
}

TEST(Installer, ReplacesTheProgramByRenamingANewFileOverIt) {
  testing::TempDir dir;
  auto target = old_program(dir.path());
  // A reader that has the old file open (as the running program has) keeps seeing the old bytes.
  FILE* running = std::fopen(target.c_str(), "rb");
  ASSERT_NE(running, nullptr);
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);

  auto status = install_executable(target, gzip(this_program()), kMax);
  ASSERT_TRUE(status.ok()) << status.error().text;

  EXPECT_EQ(read_file(target.string()), this_program());
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  // The mask drops the file type and keeps the permission, set-id and sticky bits, so none of the
  // latter may be set.
  EXPECT_EQ(after.st_mode & 07777, 0755U);
  // The open handle keeps the old inode in use, so its number cannot have been given to the new
  // file.
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file, not the old one rewritten
  char old[32] = {};
  // "old program" is 11 bytes. At most 31 of the 32 zeroed bytes are filled, which leaves a
  // terminator for the string comparison.
  EXPECT_EQ(std::fread(old, 1, sizeof old - 1, running), 11U);
  EXPECT_STREQ(old, "old program");
  std::fclose(running);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"brevane_desktop"});
}

TEST(Installer, RefusesAnythingButAnExecutableForThisMachine) {
  std::string other_machine = this_program().substr(0, 1024);
  // In the ELF header e_ident takes 16 bytes and e_type the next two, so e_machine starts at
  // offset 18.
  other_machine[EI_NIDENT + 2] = static_cast<char>(EM_AARCH64 == EM_X86_64 ? EM_386 : EM_AARCH64);
  std::string core = this_program().substr(0, 1024);
  core[EI_NIDENT] = static_cast<char>(ET_CORE);
  std::string other_class = this_program().substr(0, 1024);
  other_class[EI_CLASS] = ELFCLASS32;
  struct Case {
    const char* what;
    std::string file;
    std::size_t max;
    const char* error;
  };
  // "cut short" begins as valid gzip but lacks its end, and "only the magic" unpacks to four
  // bytes, too few for a header. That magic is two literals because an E straight after \x7f would
  // be read as another hex digit.
  const Case cases[] = {
      {"not gzip", this_program().substr(0, 1024), kMax, "the update is not a valid gzip file"},
      {"cut short", gzip(this_program()).substr(0, 2000), kMax, "the update is not a valid gzip file"},
      {"a script", gzip("#!/bin/sh\necho 0.3.0\n"), kMax,
       "the update is not an executable program for this machine"},
      {"another machine", gzip(other_machine), kMax,
       "the update is not an executable program for this machine"},
      {"a core file", gzip(core), kMax, "the update is not an executable program for this machine"},
      {"32-bit", gzip(other_class), kMax, "the update is not an executable program for this machine"},
      {"only the magic",
       gzip("\x7f"
            "ELF"),
       kMax, "the update is not an executable program for this machine"},
      {"too large", gzip(this_program()), 1024, "the update is larger than 1024 bytes unpacked"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    auto target = old_program(dir.path());
    auto status = install_executable(target, c.file, c.max);
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_EQ(status.error().text, c.error) << c.what;
    EXPECT_EQ(read_file(target.string()), "old program") << c.what;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"brevane_desktop"}) << c.what;
  }
}

TEST(Installer, AFolderTheUserCannotWriteToIsReportedAndLeftAlone) {
  testing::TempDir dir;
  auto folder = dir.path() / "bin";
  fs::create_directory(folder);
  auto target = old_program(folder);
  // Creating or renaming a file needs write permission on the folder, so the target's own mode
  // does not matter here.
  fs::permissions(folder, fs::perms(0555));
  // mkdtemp makes the folder with mode 0700, and another user could not even reach "bin" through
  // it.
  fs::permissions(dir.path(), fs::perms(0755));
  const std::string expected = "cannot write to " + folder.string() +
                               ": Permission denied (os error 13); install the update as a user who may change "
                               "the program there, or replace the program by hand";
  // The statement runs in a child process, so giving up root there leaves this one unchanged. The
  // group is changed first, as it could not be after setuid. The child exits with 0 for the
  // expected refusal, 1 for any other result and 3 if the user could not be changed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Root writes anywhere, so the install runs as nobody then.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        auto status = install_executable(target, gzip(this_program()), kMax);
        std::_Exit(!status.ok() && status.error().text == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(target.string()), "old program");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"brevane_desktop"});
  // Without write permission the destructor of `dir` could not delete the file inside.
  fs::permissions(folder, fs::perms(0755));
}

}  // namespace
}  // namespace brevane::updater
