/*
 * Writes files in fresh temporary folders and checks the bytes, the permissions and the names left
 * behind, after success as well as failure. write_whole_file() follows a link to its target and
 * keeps the mode of a file it replaces, whereas replace_file() replaces the link itself and sets
 * the mode it is given. To provoke a refusal, tests take write permission from the folder and give
 * it back before they assert anything.
 */
#include "utils/file_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "support/minisign_keys.hpp"
#include "support/temp_dir.hpp"
#include "utils/replace_file.hpp"

namespace brevane::utils {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_file;

// The stream is a temporary that is flushed and closed at the end of its statement, before the
// chmod. Setting the mode afterwards makes it exact whatever the umask is.
void put(const fs::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// Follows links, and answers 0 when the file cannot be examined, which matches none of the modes
// the tests expect.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(WriteWholeFile, WritesTheBytesOrTheOperatingSystemsText) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> before;  // given the folder
    std::string path;                             // below the folder
    std::string content;
    std::string error;               // empty: written
    std::string read_as;             // below the folder: where the bytes are read back
    mode_t mode;                     // of read_as afterwards; 0: not checked
    std::vector<std::string> names;  // the folder afterwards
  };
  // The umask can only be read by setting it, so it is put back at once. A new file should get
  // what the mask leaves of 0666: with a mask of 022 that is 0644.
  const mode_t fresh = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  const std::string big(3 << 20, 'x');
  const Case cases[] = {
      {"a new file", {}, "new.csv", "id,level\n1,info", "", "new.csv", fresh, {"new.csv"}},
      {"an empty text", {}, "empty", "", "", "empty", fresh, {"empty"}},
      {"several write calls' worth", {}, "big", big, "", "big", fresh, {"big"}},
      {"a longer file replaced whole, keeping its permissions",
       [](const fs::path& d) { put(d / "old.json", "an older, much longer text that must not survive", 0600); },
       "old.json",
       "short",
       "",
       "old.json",
       0600,
       {"old.json"}},
      {"a link: its target is replaced and the link stays",
       [](const fs::path& d) {
         // The bytes and the mode are read back from export.json, the target. Had the link been
         // replaced instead, that file would still hold the earlier export.
         put(d / "export.json", "the earlier export", 0640);
         fs::create_symlink(d / "export.json", d / "latest.json");
       },
       "latest.json",
       "new",
       "",
       "export.json",
       0640,
       {"export.json", "latest.json"}},
      {"a missing folder is not created",
       {},
       "no such folder/x.json",
       "x",
       "No such file or directory (os error 2)",
       "",
       0,
       {}},
      {"a folder",
       [](const fs::path& d) { fs::create_directory(d / "sub"); },
       "sub",
       "x",
       "Is a directory (os error 21)",
       "",
       0,
       {"sub"}},
      {"a NUL byte in the path",
       {},
       std::string("a\0b", 3),
       "x",
       "file name contained an unexpected NUL byte",
       "",
       0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    // Cases with {} hold an empty function, and calling one would throw.
    if (c.before) c.before(dir.path());
    // std::string and fs::path both keep an embedded NUL, so the name with one arrives whole and
    // is not cut to "a".
    const auto status = write_whole_file((dir.path() / c.path).string(), c.content);
    if (c.error.empty()) {
      ASSERT_TRUE(status.ok()) << status.error().text;
      EXPECT_EQ(read_file((dir.path() / c.read_as).string()), c.content);
      if (c.mode != 0) {
        EXPECT_EQ(mode_of(dir.path() / c.read_as), c.mode);
      }
    } else {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().text, c.error);
    }
    EXPECT_EQ(names_in(dir.path()), c.names);  // no temporary file stays behind
  }
  if (fs::is_symlink("/dev/null") || fs::is_character_file("/dev/null")) {
    // A device cannot be renamed over: it is written as it is.
    EXPECT_TRUE(write_whole_file("/dev/null", "discarded").ok());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

TEST(WriteWholeFile, AFolderThatRefusesTheNewFileLeavesTheOldOneAndNoTemporaryFile) {
  // Permission bits do not stop root, so the chmod below would cause no refusal.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to any folder";
  testing::TempDir dir;
  put(dir.path() / "x.json", "the earlier export", 0644);
  ::chmod(dir.path().c_str(), 0500);
  // Mode 0500 still allows reading and entering the folder but not creating a name in it. The file
  // itself stays writable, so the refusal shows that the new text goes to a new file first and
  // never into the old one.
  const auto status = write_whole_file((dir.path() / "x.json").string(), "new");
  ::chmod(dir.path().c_str(), 0700);
  // An assertion that fails returns from the test at once, which is why the folder gets its write
  // permission back first: without it, the entries could not be removed.
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().text, "Permission denied (os error 13)");
  EXPECT_EQ(read_file((dir.path() / "x.json").string()), "the earlier export");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"x.json"});
}

TEST(ReplaceFile, SetsTheAskedModeReplacesALinkAndReportsARefusalItsOwnWay) {
  testing::TempDir dir;
  put(dir.path() / "program", "old", 0700);
  fs::create_symlink(dir.path() / "program", dir.path() / "link");
  // The target starts with mode 0700, so 0755 on the result can only come from the options.
  ReplaceOptions options;
  options.mode = 0755;
  ASSERT_TRUE(replace_file((dir.path() / "link").string(), "new", options).ok());
  EXPECT_FALSE(fs::is_symlink(dir.path() / "link"));
  EXPECT_EQ(read_file((dir.path() / "link").string()), "new");
  EXPECT_EQ(mode_of(dir.path() / "link"), 0755U);
  // The link was not followed: its former target keeps the old text.
  EXPECT_EQ(read_file((dir.path() / "program").string()), "old");

  if (::geteuid() == 0) return;  // root writes to any folder
  // The callback gets the folder and the errno value, and the error it builds is what
  // replace_file() returns. Here that is 13, permission denied, after the folder's path.
  options.refused = [](const std::string& folder, int err) {
    return make_error(ErrorKind::io, folder + " refused: " + std::to_string(err));
  };
  ::chmod(dir.path().c_str(), 0500);
  const auto status = replace_file((dir.path() / "program").string(), "newer", options);
  ::chmod(dir.path().c_str(), 0700);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().text, dir.path().string() + " refused: 13");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"link", "program"}));
}

}  // namespace
}  // namespace brevane::utils
