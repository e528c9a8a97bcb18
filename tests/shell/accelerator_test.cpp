/*
 * Runs shortcut strings through gtk_accelerator and compares the result with the GTK spelling, or
 * expects a refusal.
 */
#include "shell/accelerator.hpp"

#include <gtest/gtest.h>

namespace brevane::shell {
namespace {

TEST(GtkAccelerator, MapsTheShellSyntax) {
  struct Case {
    const char* shell;
    const char* gtk;  // nullptr: refused
  };
  // Letters come out in lower case and punctuation as key names, so "," gives comma, while Up, F11
  // and 0 stay as they are. An unknown modifier, an unknown key or a missing key refuses the whole
  // string.
  for (auto [shell, gtk] :
       {Case{"CmdOrCtrl+,", "<Control>comma"}, Case{"CmdOrCtrl+N", "<Control>n"},
        Case{"CmdOrCtrl+Shift+N", "<Control><Shift>n"}, Case{"CmdOrCtrl+=", "<Control>equal"},
        Case{"CmdOrCtrl+-", "<Control>minus"}, Case{"CmdOrCtrl+0", "<Control>0"},
        Case{"CmdOrCtrl+[", "<Control>bracketleft"}, Case{"CmdOrCtrl+]", "<Control>bracketright"},
        Case{"CmdOrCtrl+/", "<Control>slash"}, Case{"CmdOrCtrl+Up", "<Control>Up"},
        Case{"CmdOrCtrl+Down", "<Control>Down"}, Case{"CmdOrCtrl+Shift+C", "<Control><Shift>c"},
        Case{"F11", "F11"}, Case{"Hyper+N", nullptr}, Case{"CmdOrCtrl+", nullptr},
        Case{"CmdOrCtrl+Foo", nullptr}, Case{"", nullptr}}) {
    auto mapped = gtk_accelerator(shell);
    if (gtk == nullptr) {
      EXPECT_FALSE(mapped.has_value()) << shell;
    } else {
      // An assertion, because the next line dereferences the optional.
      ASSERT_TRUE(mapped.has_value()) << shell;
      EXPECT_EQ(*mapped, gtk) << shell;
    }
  }
}

}  // namespace
}  // namespace brevane::shell
