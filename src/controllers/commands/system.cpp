/*
 * Serves the page's calls that reach beyond the log data: stored preferences, writing a file, app
 * information, the claude tool and native menus. Only the two preference functions use the
 * database pool; the others work through the desktop, the claude options or plain helpers, in line
 * with their table rows.
 */
#include "controllers/commands/system.hpp"

#include "controllers/commands/answer.hpp"
#include "controllers/commands/claude.hpp"
#include "controllers/commands/context_menu.hpp"
#include "models/app_info.hpp"
#include "models/context_menu_item_def.hpp"
#include "services/preferences.hpp"
#include "utils/file_write.hpp"

namespace brevane::commands::system {
namespace {

constexpr auto kPathNotGranted = "write_file refused: the path was not chosen in a save dialog of this window";

}  // namespace

Result<std::string> get_app_preference(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto key, args.text("key"));
  BREVANE_TRY_ASSIGN(const auto value, context.pool->run([&](db::Connection& conn) {
    return services::preferences::get(conn, key);
  }));
  // The service may have no value for the key, so the encoder takes an optional and not plain
  // text.
  return json_opt_string(value);
}

Result<std::string> set_app_preference(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto key, args.text("key"));
  BREVANE_TRY_ASSIGN(const auto value, args.text("value"));
  return null_or(
      context.pool->run([&](db::Connection& conn) { return services::preferences::set(conn, key, value); }));
}

// The desktop is asked about the window label and the path together. The string that was checked
// is the one written, so nothing may change path between the check and the write.
Result<std::string> write_file(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto path, args.text("path"));
  BREVANE_TRY_ASSIGN(const auto content, args.text("content"));
  // A page writes only where its user pointed the save dialog, never wherever its script says.
  if (!context.desktop->save_path_granted(context.label, path)) {
    return make_error(ErrorKind::invalid, kPathNotGranted);
  }
  return null_or(utils::write_whole_file(path, content));
}

Result<std::string> get_app_info(const Context& /*context*/, const Args& /*args*/) {
  return models::to_json(models::build_app_info());
}

Result<std::string> check_claude_mcp(const Context& context, const Args& /*args*/) {
  // The prefix picks the function of the outer namespace, which shares its name with this one. Its
  // outcome is sent as a JSON string, while registering answers null or an error.
  return json_string(commands::check_claude_mcp(context.claude));
}

Result<std::string> register_claude_mcp(const Context& context, const Args& /*args*/) {
  return null_or(commands::register_claude_mcp(context.claude));
}

// Runs on the main thread, so slow work added here would hold up the main loop. Items and both
// coordinates are read before the menu is built, so a bad argument opens no menu.
Result<std::string> show_context_menu(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto items,
                     args.record_list<models::ContextMenuItemDef>("items", models::read_context_menu_item_def));
  BREVANE_TRY_ASSIGN(const double x, args.number("x"));
  BREVANE_TRY_ASSIGN(const double y, args.number("y"));
  return null_or(context.desktop->popup_menu(context.label, build_context_menu(items), x, y));
}

}  // namespace brevane::commands::system
