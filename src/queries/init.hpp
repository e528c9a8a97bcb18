#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "db/pool.hpp"
#include "utils/result.hpp"

namespace brevane::queries::init {

// The schema, created or completed at every start: 21 statements, each ending with ";".
extern const std::string_view kSchemaScript;

// The script split at every ";", trimmed, empty pieces skipped.
[[nodiscard]] std::vector<std::string> schema_statements();

// The per-user data directory: $XDG_DATA_HOME when absolute, else $HOME/.local/share.
[[nodiscard]] Result<std::filesystem::path> data_directory();

// <data dir>/brevane, where the store's files live, created private to the user (0700) when missing.
[[nodiscard]] Result<std::filesystem::path> store_folder(const std::filesystem::path& data_dir);

// Opens (creating when missing) <data dir>/brevane/brevane.db, runs the schema script and prints
// "Database initialized at: <path>".
[[nodiscard]] Result<std::shared_ptr<db::Pool>> init_database();
[[nodiscard]] Result<std::shared_ptr<db::Pool>> init_database_in(const std::filesystem::path& data_dir,
                                                                 std::ostream& out);

}  // namespace brevane::queries::init
