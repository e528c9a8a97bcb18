#include "shell/bridge_script.hpp"

#include <string>

#include <gtest/gtest.h>

namespace brevane::shell {
namespace {

TEST(BridgeScript, DefinesTheConstantsAsJsonText) {
  const std::string script = bridge_script("main", "linux");
  EXPECT_NE(script.find("const label = \"main\";"), std::string::npos);
  EXPECT_NE(script.find("const platform = \"linux\";"), std::string::npos);
  EXPECT_NE(script.find("\"ipc://localhost/\" + encodeURIComponent(name)"), std::string::npos);
}

// Labels come from the shell, but even a hostile one stays inside its string literal.
TEST(BridgeScript, EscapesWhatCouldEndTheLiteral) {
  const std::string script = bridge_script("a\"; alert(1); \"\\\n", "linux");
  EXPECT_NE(script.find(R"(const label = "a\"; alert(1); \"\\\n";)"), std::string::npos);
}

}  // namespace
}  // namespace brevane::shell
