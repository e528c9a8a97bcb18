/*
 * Decides whether this process may run, by trying to lock a file in the store folder. The attempt
 * yields our own lock, the details of the process that has it, or an error. Only the second case
 * signals the other process and prints a line.
 */
#include "lib/single_instance.hpp"

#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "queries/init.hpp"
#include "shell/gtk_app.hpp"
#include "utils/instance_lock.hpp"

namespace brevane::app {

namespace {

constexpr auto kLockFile = "brevane.lock";
constexpr auto kNotReached =
    "Brevane is already running (process {} holds {}), but could not be asked to come forward\n";

}  // namespace

Result<bool> claim_instance(int signal, std::ostream& out) {
  auto data_dir = queries::init::data_directory();
  if (!data_dir.ok()) return true;
  BREVANE_TRY_ASSIGN(const auto folder, queries::init::store_folder(*data_dir));
  const std::string path = (folder / kLockFile).string();
  auto taken = utils::take_instance_lock(path);
  // The path is added to the error's text while its kind is kept.
  if (!taken.ok())
    return make_error(taken.error().kind, fmt::format("cannot lock {}: {}", path, taken.error().text));
  if (auto* lock = std::get_if<utils::InstanceLock>(&*taken)) {
    // Held until the process ends.
    static std::optional<utils::InstanceLock> held;
    // Moving the lock into a static lets it outlive this call; a local would be destroyed on
    // return.
    held.emplace(std::move(*lock));
    return true;
  }
  const auto holder = std::get<utils::LockHolder>(*taken);
  // The signal's result picks the message only: the answer is false either way, since the other
  // process still holds the lock.
  if (utils::signal_lock_holder(path, holder, signal))
    out << shell::kAlreadyRunning << std::flush;
  else
    out << fmt::format(kNotReached, holder.pid, path) << std::flush;
  return false;
}

}  // namespace brevane::app
