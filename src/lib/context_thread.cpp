/*
 * Runs a callable on a joined thread with a chosen stack size and turns the outcome into a Result,
 * or into the end of the process. The Job on the caller's stack carries the callable in and the
 * returned flag out.
 */
#include "lib/context_thread.hpp"

#include <string>
#include <string_view>

#include "lib/stop.hpp"
#include "runtime/thread.hpp"
#include "utils/os_error.hpp"

namespace brevane::app {

namespace {

struct Job {
  const std::function<void()>* body;
  const char* name;
  bool returned = false;
};

void* thread_main(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // Linux takes at most 15 characters here; a longer name is refused and the thread keeps its old
  // one.
  pthread_setname_np(pthread_self(), job->name);
  try {
    (*job->body)();
    // Reached only without a throw; an exception leaving the thread function would end the
    // process.
    job->returned = true;
  } catch (...) {
    // Reported to the caller as the thread having failed.
  }
  return nullptr;
}

constexpr std::string_view kContextThreadFailed = "unable to create thread with 8MiB stack: ";
constexpr std::string_view kContextFailed = "the generated application context failed during creation";

}  // namespace

Result<bool> run_on_own_thread(const std::function<void()>& body, std::size_t stack_size, const char* name) {
  Job job{&body, name};
  BREVANE_TRY_ASSIGN(const pthread_t thread,
                     runtime::create_thread(thread_main, &job, stack_size, /*detached=*/false));
  // The join keeps job alive while the thread uses it and makes its write to returned visible
  // here.
  if (const int rc = pthread_join(thread, nullptr); rc != 0) return utils::os_error(rc);
  return job.returned;
}

void build_on_context_thread_or_stop(const std::function<void()>& build, std::size_t stack_size) {
  const auto built = run_on_own_thread(build, stack_size);
  if (!built.ok()) stop_process(std::string(kContextThreadFailed) + built.error().text);
  if (!*built) stop_process(kContextFailed, kContextFailedExitCode);
}

}  // namespace brevane::app
