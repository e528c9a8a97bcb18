/*
 * Declares the commands of mixed areas that the command table binds to their names. They share the
 * signature of the other areas, although some use neither context nor arguments.
 */
#pragma once

#include "controllers/commands/context.hpp"

// Preferences, file export, app information, the claude tool and native context menus.
namespace brevane::commands::system {

[[nodiscard]] Result<std::string> get_app_preference(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> set_app_preference(const Context& context, const Args& args);
// Fails with an invalid error, writing nothing, unless a save dialog granted the path to the
// calling window.
[[nodiscard]] Result<std::string> write_file(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> get_app_info(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> check_claude_mcp(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> register_claude_mcp(const Context& context, const Args& args);
// Belongs on the main thread, where its at_once row puts it.
[[nodiscard]] Result<std::string> show_context_menu(const Context& context, const Args& args);

}  // namespace brevane::commands::system
