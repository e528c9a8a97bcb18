#include "lib/context_thread.hpp"

#include <pthread.h>

#include <string>
#include <string_view>

#include "lib/stop.hpp"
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
  pthread_setname_np(pthread_self(), job->name);
  try {
    (*job->body)();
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
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return utils::os_error(rc);
  struct AttrGuard {
    pthread_attr_t* attr;
    ~AttrGuard() { pthread_attr_destroy(attr); }
  } attr_guard{&attr};
  if (const int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) return utils::os_error(rc);

  Job job{&body, name};
  pthread_t thread;
  if (const int rc = pthread_create(&thread, &attr, thread_main, &job); rc != 0) return utils::os_error(rc);
  if (const int rc = pthread_join(thread, nullptr); rc != 0) return utils::os_error(rc);
  return job.returned;
}

void build_on_context_thread_or_stop(const std::function<void()>& build, std::size_t stack_size) {
  const auto built = run_on_own_thread(build, stack_size);
  if (!built.ok()) stop_process(std::string(kContextThreadFailed) + built.error().text);
  if (!*built) stop_process(kContextFailed, kContextFailedExitCode);
}

}  // namespace brevane::app
