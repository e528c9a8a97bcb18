/*
 * Finds the user's data directory, makes a private folder and database file in it, opens a
 * connection pool on the file and runs the schema script. The order matters: folder and file get
 * their narrow modes before SQLite opens them, so the database is not first created under a wider
 * umask. Opening and each schema statement go through the same lock-waiting loop, which shares one
 * flag so that the notice is printed once. The first error ends the start-up and is returned.
 */
#include "queries/init.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include <fmt/format.h>

#include "db/errors.hpp"
#include "utils/os_error.hpp"

namespace brevane::queries::init {

// schema_statements cuts this text at each semicolon without parsing SQL, so none may stand inside
// a comment, a literal or a trigger body. A comment travels with the statement after it. IF NOT
// EXISTS and OR IGNORE let the script run again on a filled database, but they also mean that
// editing a column here leaves an existing table as it was. The 'default' workspace row must
// exist, because deleting a workspace moves its projects there through ON DELETE SET DEFAULT.
const std::string_view kSchemaScript = R"sql(-- Enable foreign keys
PRAGMA foreign_keys = ON;

-- Workspaces group projects
CREATE TABLE IF NOT EXISTS workspaces (id TEXT PRIMARY KEY, name TEXT NOT NULL, icon TEXT, position INTEGER DEFAULT 0, is_default INTEGER DEFAULT 0, created_at DATETIME DEFAULT CURRENT_TIMESTAMP);

-- The default workspace receives new projects
INSERT OR IGNORE INTO workspaces (id, name, icon, position, is_default)
VALUES ('default', 'Unsorted', 'inbox', 0, 1);

CREATE TABLE IF NOT EXISTS projects (id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL DEFAULT 'default', name TEXT NOT NULL, log_retention_days INTEGER, auto_delete_old_logs INTEGER DEFAULT 0, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY(workspace_id) REFERENCES workspaces(id) ON DELETE SET DEFAULT);

CREATE TABLE IF NOT EXISTS buckets (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, name TEXT NOT NULL, log_retention_days INTEGER, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY(project_id) REFERENCES projects(id) ON DELETE CASCADE);

-- Saved filters and folders of a project's sidebar
CREATE TABLE IF NOT EXISTS filters (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, parent_id TEXT, type TEXT NOT NULL CHECK(type IN ('folder', 'filter')), name TEXT NOT NULL, filter_config TEXT, position INTEGER DEFAULT 0, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY(project_id) REFERENCES projects(id) ON DELETE CASCADE, FOREIGN KEY(parent_id) REFERENCES filters(id) ON DELETE CASCADE);

CREATE TABLE IF NOT EXISTS logs (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id TEXT NOT NULL, bucket_id TEXT NOT NULL, level TEXT NOT NULL, message TEXT NOT NULL, context TEXT, tags TEXT, timestamp INTEGER NOT NULL, trace_id TEXT, user_id TEXT, session_id TEXT, env TEXT, app_name TEXT, app_version TEXT, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY(project_id) REFERENCES projects(id) ON DELETE CASCADE, FOREIGN KEY(bucket_id) REFERENCES buckets(id) ON DELETE CASCADE);

-- Distinct tag pairs per project, and which log carries which
CREATE TABLE IF NOT EXISTS tags (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(project_id, key, value), FOREIGN KEY(project_id) REFERENCES projects(id) ON DELETE CASCADE);

CREATE TABLE IF NOT EXISTS log_tag_map (log_id INTEGER NOT NULL, tag_id INTEGER NOT NULL, PRIMARY KEY (log_id, tag_id), FOREIGN KEY(log_id) REFERENCES logs(id) ON DELETE CASCADE, FOREIGN KEY(tag_id) REFERENCES tags(id) ON DELETE CASCADE);

CREATE TABLE IF NOT EXISTS app_preferences (key TEXT PRIMARY KEY, value TEXT NOT NULL);

INSERT OR IGNORE INTO app_preferences (key, value) VALUES ('theme', 'auto');

-- Indexes
CREATE INDEX IF NOT EXISTS idx_projects_workspace ON projects(workspace_id);
CREATE INDEX IF NOT EXISTS idx_buckets_project ON buckets(project_id);
CREATE INDEX IF NOT EXISTS idx_filters_project ON filters(project_id);
CREATE INDEX IF NOT EXISTS idx_logs_project ON logs(project_id);
CREATE INDEX IF NOT EXISTS idx_logs_bucket ON logs(bucket_id);
CREATE INDEX IF NOT EXISTS idx_logs_level ON logs(level);
CREATE INDEX IF NOT EXISTS idx_logs_timestamp ON logs(timestamp);
CREATE INDEX IF NOT EXISTS idx_logs_trace_id ON logs(trace_id);
CREATE INDEX IF NOT EXISTS idx_tags_project ON tags(project_id);
CREATE INDEX IF NOT EXISTS idx_log_tag_map_tag ON log_tag_map(tag_id);
)sql";

namespace {

constexpr auto kNoDataDirectory = "Could not find data directory";
constexpr auto kWaitingForLock = "Waiting for the database {}: another program holds it locked\n";
// Each try waits the connection's busy time-out (5 s) before it fails; then the start-up gives up.
constexpr std::chrono::seconds kLockedWaitLimit{60};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text and lasts only as long as that text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_space(s.back()))
    s.remove_suffix(1);
  return s;
}

// The error number is a parameter, so building the message cannot overwrite the errno being
// reported.
Error os_error(std::string_view what, const std::filesystem::path& path, int err) {
  return make_error(ErrorKind::io, fmt::format("{} {}: {}", what, path.string(), utils::os_error_text(err)));
}

// Modes wider than `mode` (an older folder or file, another umask) are narrowed to it.
Status narrow_mode(const std::filesystem::path& path, mode_t mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return os_error("cannot read the mode of", path, errno);
  // Only bits outside the wanted mode count. A folder of 0755 against 0700 leaves 055 and is
  // changed, while 0500 leaves nothing and stays. When a change is needed, chmod sets the mode
  // exactly, so a file of 0444 becomes 0600 and gains owner write.
  if ((st.st_mode & 07777 & ~mode) == 0) return {};
  if (::chmod(path.c_str(), mode) != 0) return os_error("cannot change the mode of", path, errno);
  return {};
}

// Logs carry secrets: the folder is private to the user, and so is the file.
Status create_private_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  // Missing parents are created with the ordinary umask modes; only the last folder is made
  // private. A bare relative name has no parent, and ec then stays clear.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  if (ec) return os_error("cannot create", folder.parent_path(), ec.value());
  // An existing folder is the normal case after the first start, so EEXIST is let through. The
  // same code is given when a plain file has the name, which the next check catches.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return os_error("cannot create", folder, errno);
  if (!std::filesystem::is_directory(folder, ec)) return os_error("cannot create", folder, ENOTDIR);
  return narrow_mode(folder, 0700);
}

Status create_private_file(const std::filesystem::path& file) {
  // Without O_TRUNC an existing database keeps its content, and 0600 applies only when the file is
  // created, hence narrow_mode below. The descriptor is closed before this process opens the pool:
  // closing one on a file drops all POSIX locks the process holds on it, including SQLite's.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return os_error("cannot open", file, errno);
  ::close(fd);
  BREVANE_TRY(narrow_mode(file, 0600));
  // SQLite gives its companion files the database's mode; ones left by an earlier, wider file keep theirs.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path companion = file.string() + suffix;
    if (::access(companion.c_str(), F_OK) == 0) BREVANE_TRY(narrow_mode(companion, 0600));
  }
  return {};
}

// Waits while another program holds the database locked: once said on standard error, tried again until
// kLockedWaitLimit has passed. Anything else fails at once.
template <class Fn>
auto waiting_for_lock(const std::filesystem::path& file, bool& said, Fn&& fn) -> decltype(fn()) {
  // Each call gets its own limit, so the whole start-up can wait longer than 60 seconds. The
  // steady clock keeps changes of the system time out of it.
  const auto deadline = std::chrono::steady_clock::now() + kLockedWaitLimit;
  for (;;) {
    auto result = fn();
    // The deadline is checked after a try, so fn runs at least once and the last try may overrun:
    // one begun at 58 s and blocked for 5 s ends at 63 s. The loop has no sleep of its own and
    // relies on the busy time-out inside fn for its pace.
    if (result.ok() || !db::is_busy(result.error()) || std::chrono::steady_clock::now() >= deadline)
      return result;
    if (!said) {
      std::cerr << fmt::format(kWaitingForLock, file.string()) << std::flush;
      said = true;
    }
  }
}

}  // namespace

std::vector<std::string> schema_statements() {
  std::vector<std::string> out;
  std::string_view rest = kSchemaScript;
  for (;;) {
    const auto semi = rest.find(';');
    // When no semicolon is left, semi is npos and substr takes the whole rest. "A; B;\n" gives "A"
    // and "B"; the final line break trims to nothing and is dropped.
    const std::string_view piece = trim(rest.substr(0, semi));
    if (!piece.empty()) out.emplace_back(piece);
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return out;
}

Result<std::filesystem::path> data_directory() {
  // An unset, empty or relative value falls through to HOME, which must be absolute too. The
  // directory is neither checked nor created here.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return make_error(ErrorKind::io, kNoDataDirectory);
  return std::filesystem::path(home) / ".local" / "share";
}

// Creates or narrows the folder as well as naming it, so a call can fail on file system errors.
Result<std::filesystem::path> store_folder(const std::filesystem::path& data_dir) {
  auto folder = data_dir / "brevane";
  BREVANE_TRY(create_private_folder(folder));
  return folder;
}

Result<std::shared_ptr<db::Pool>> init_database_in(const std::filesystem::path& data_dir, std::ostream& out) {
  BREVANE_TRY_ASSIGN(const auto folder, store_folder(data_dir));
  const auto file = folder / "brevane.db";
  BREVANE_TRY(create_private_file(file));

  db::PoolOptions options;
  options.connect.path = file;
  bool said = false;
  BREVANE_TRY_ASSIGN(auto pool, waiting_for_lock(file, said, [&] { return db::Pool::open(options); }));

  // Each statement has its own run and its own wait, so a lock met midway repeats just that
  // statement. After a failure the next start goes through the script from the top again.
  for (const std::string& statement : schema_statements()) {
    BREVANE_TRY(waiting_for_lock(file, said, [&] {
      return pool->run([&](db::Connection& conn) -> Status {
        BREVANE_TRY(conn.execute(statement));
        return {};
      });
    }));
  }
  // Printed only once the whole schema has been applied.
  out << "Database initialized at: " << file.string() << '\n' << std::flush;
  return pool;
}

Result<std::shared_ptr<db::Pool>> init_database() {
  BREVANE_TRY_ASSIGN(auto dir, data_directory());
  return init_database_in(dir, std::cout);
}

}  // namespace brevane::queries::init
