/*
 * Runs the same names through valid_label and valid_event_name, which have to agree on each.
 */
#include "shell/shell_ops.hpp"

#include <gtest/gtest.h>

namespace brevane::shell {
namespace {

TEST(ShellNames, LabelsAndEventNamesArePlainWords) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Letters, digits, hyphens, colons and slashes pass; an empty name, a space, a quote, a
  // semicolon, a newline or a non-ASCII letter is refused.
  for (auto [name, valid] :
       {Case{"main", true}, Case{"window-1712345678901", true}, Case{"inspector-42", true},
        Case{"settings", true}, Case{"brevane-log-batch", true}, Case{"app://focus", true}, Case{"", false},
        Case{"a b", false}, Case{"a\"b", false}, Case{"main\n", false}, Case{"ü", false}, Case{"x;y", false}}) {
    EXPECT_EQ(valid_label(name), valid) << name;
    EXPECT_EQ(valid_event_name(name), valid) << name;
  }
}

}  // namespace
}  // namespace brevane::shell
