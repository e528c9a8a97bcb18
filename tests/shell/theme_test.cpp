/*
 * Checks that theme_choice takes two exact words, or no value for the system's theme, and refuses
 * other text.
 */
#include "shell/theme.hpp"

#include <gtest/gtest.h>

namespace brevane::shell {
namespace {

TEST(ThemeChoice, LightDarkOrTheSystems) {
  EXPECT_EQ(theme_choice("light").value(), ThemeChoice::light);
  EXPECT_EQ(theme_choice("dark").value(), ThemeChoice::dark);
  EXPECT_EQ(theme_choice(std::nullopt).value(), ThemeChoice::system);
  // Case and a trailing space count, and even "system" is refused, as that choice is made by
  // passing null.
  for (std::string_view refused : {"", "Dark", "system", "auto", "dark "}) {
    auto choice = theme_choice(refused);
    ASSERT_FALSE(choice.ok()) << refused;
    EXPECT_EQ(choice.error().text, "invalid args `theme`: expected \"light\", \"dark\" or null, got \"" +
                                       std::string(refused) + "\"");
  }
}

}  // namespace
}  // namespace brevane::shell
