/*
 * Puts a shell script named "claude" on the search path, starts the registration thread and waits
 * for the script to record what it was given. The test then compares the arguments and standard
 * input with the fixed line.
 */
#include "lib/registration.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.hpp"

namespace brevane {
namespace {

// A missing file reads as an empty string, so a script that did not run shows up as a failed
// comparison.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The thread runs the fixed line with nothing on standard input, and returns at once to its caller.
TEST(Registration, RunsTheFixedLineOnceOnItsOwnThread) {
  testing::TempDir dir;
  const auto record = dir.path() / "args";
  const auto script = dir.path() / "claude";
  {
    // The stream is closed at the end of this block, because Linux refuses to execute a file that
    // is open for writing.
    std::ofstream out(script);
    // Arguments go one per line into a temporary file and any standard input is added after them.
    // The rename comes last, so the record appears only when complete.
    out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".tmp'\n"
        << "cat >> '" << record.string() << ".tmp'\n"
        << "mv '" << record.string() << ".tmp' '" << record.string() << "'\nexit 3\n";
  }
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);

  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(app::start_registration_thread(std::chrono::milliseconds(50),
                                             commands::ClaudeOptions{.search_path = dir.path().string()})
                  .ok());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));

  // Waits up to 500 times 10 ms, or 5 seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(record),
            "mcp\nadd\nbrevane\n--transport\nhttp\nhttp://localhost:17655/mcp\n--scope\nuser\n");
}

}  // namespace
}  // namespace brevane
