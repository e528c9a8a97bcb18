/*
 * Binds the command names the page may send to the functions that serve them, and looks them up.
 * The rows live in one constant array, which both the full listing and the lookup read, so a
 * command exists for the page once it has a row here. Nothing changes the array at run time, so
 * threads can read it without a lock.
 */
#include "controllers/commands/table.hpp"

#include <array>

#include "controllers/commands/buckets.hpp"
#include "controllers/commands/filters.hpp"
#include "controllers/commands/logs.hpp"
#include "controllers/commands/projects.hpp"
#include "controllers/commands/system.hpp"
#include "controllers/commands/tags.hpp"
#include "controllers/commands/workspaces.hpp"

namespace brevane::commands {
namespace {

// A row holds the name, where the body runs, whether it uses the pool, and the body itself. The
// third value must match the body: the five rows with false are those whose functions leave
// context.pool alone. at_once is for bodies that are quick or need the main thread; a body that
// waits on the database there would stall the main loop. The array takes its size from the rows,
// so a new one needs no count changed here.
constexpr std::array kCommands{
    Command{"get_workspaces", Run::async, true, workspaces::get_workspaces},
    Command{"create_workspace", Run::async, true, workspaces::create_workspace},
    Command{"update_workspace", Run::async, true, workspaces::update_workspace},
    Command{"delete_workspace", Run::async, true, workspaces::delete_workspace},
    Command{"reorder_workspaces", Run::async, true, workspaces::reorder_workspaces},
    Command{"get_projects", Run::async, true, projects::get_projects},
    Command{"rename_project", Run::async, true, projects::rename_project},
    Command{"move_project_to_workspace", Run::async, true, projects::move_project_to_workspace},
    Command{"delete_project", Run::async, true, projects::delete_project},
    Command{"get_project_settings", Run::async, true, projects::get_project_settings},
    Command{"update_project_settings", Run::async, true, projects::update_project_settings},
    Command{"get_logs", Run::async, true, logs::get_logs},
    Command{"get_log_count", Run::async, true, logs::get_log_count},
    Command{"get_log_by_id", Run::async, true, logs::get_log_by_id},
    Command{"delete_logs", Run::async, true, logs::delete_logs},
    Command{"clear_logs", Run::async, true, logs::clear_logs},
    Command{"clear_all_logs", Run::async, true, logs::clear_all_logs},
    Command{"clear_all_data", Run::async, true, logs::clear_all_data},
    Command{"get_tag_values", Run::async, true, tags::get_tag_values},
    Command{"get_buckets", Run::async, true, buckets::get_buckets},
    Command{"get_bucket_settings", Run::async, true, buckets::get_bucket_settings},
    Command{"update_bucket_settings", Run::async, true, buckets::update_bucket_settings},
    Command{"get_bucket_log_counts", Run::async, true, buckets::get_bucket_log_counts},
    Command{"delete_bucket", Run::async, true, buckets::delete_bucket},
    Command{"get_filters", Run::async, true, filters::get_filters},
    Command{"create_filter", Run::async, true, filters::create_filter},
    Command{"update_filter", Run::async, true, filters::update_filter},
    Command{"delete_filter", Run::async, true, filters::delete_filter},
    Command{"get_app_preference", Run::async, true, system::get_app_preference},
    Command{"set_app_preference", Run::async, true, system::set_app_preference},
    Command{"write_file", Run::async, false, system::write_file},
    Command{"get_app_info", Run::at_once, false, system::get_app_info},
    Command{"check_claude_mcp", Run::async, false, system::check_claude_mcp},
    Command{"register_claude_mcp", Run::async, false, system::register_claude_mcp},
    Command{"show_context_menu", Run::at_once, false, system::show_context_menu},
};

}  // namespace

// The span points into the constant array, so it stays valid for the whole run and callers own
// nothing.
std::span<const Command> command_table() {
  return kCommands;
}

// Compares names row by row and stops at the first match: "get_logs" is found at the twelfth row,
// "Get_Logs" passes all rows and gives nullptr. If two rows had the same name, the later one could
// not be reached.
const Command* find_command(std::string_view name) {
  // Must stay a reference: the address of a copy would dangle after the return.
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace brevane::commands
