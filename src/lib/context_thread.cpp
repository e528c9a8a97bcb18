#include "lib/context_thread.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <cstring>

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

Error os_error(int err) {
  return make_error(ErrorKind::io, fmt::format("{} (os error {})", std::strerror(err), err));
}

}  // namespace

Result<bool> run_on_own_thread(const std::function<void()>& body, std::size_t stack_size, const char* name) {
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return os_error(rc);
  struct AttrGuard {
    pthread_attr_t* attr;
    ~AttrGuard() { pthread_attr_destroy(attr); }
  } attr_guard{&attr};
  if (const int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) return os_error(rc);

  Job job{&body, name};
  pthread_t thread;
  if (const int rc = pthread_create(&thread, &attr, thread_main, &job); rc != 0) return os_error(rc);
  if (const int rc = pthread_join(thread, nullptr); rc != 0) return os_error(rc);
  return job.returned;
}

}  // namespace brevane::app
