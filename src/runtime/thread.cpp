/*
 * Starts pthreads with a chosen stack size. spawn_detached() moves its callable to the heap and
 * passes the pointer through create_thread() to thread_main(), which runs it and frees it.
 */
#include "runtime/thread.hpp"

#include <memory>

#include "utils/os_error.hpp"

namespace brevane::runtime {

namespace {

void* thread_main(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  try {
    (*body)();
  } catch (...) {
    // A thread body reports its own failures; nothing may unwind past the thread.
  }
  return nullptr;
}

}  // namespace

Result<pthread_t> create_thread(void* (*entry)(void*), void* arg, std::size_t stack_size, bool detached) {
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return utils::os_error(rc);
  // Destroys the attributes on every return below, failed or not.
  struct AttrGuard {
    pthread_attr_t* attr;
    ~AttrGuard() { pthread_attr_destroy(attr); }
  } attr_guard{&attr};
  if (const int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) return utils::os_error(rc);
  if (detached) {
    if (const int rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED); rc != 0)
      return utils::os_error(rc);
  }
  pthread_t thread;
  if (const int rc = pthread_create(&thread, &attr, entry, arg); rc != 0) return utils::os_error(rc);
  return thread;
}

Status spawn_detached(std::function<void()> body, std::size_t stack_size) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  BREVANE_TRY(create_thread(thread_main, owned.get(), stack_size, /*detached=*/true));
  // Reached only on success; on failure the early return leaves `owned` to free the body. The
  // thread may already have finished and freed it, so nothing here may touch the body any more.
  owned.release();  // the thread owns it now
  return {};
}

}  // namespace brevane::runtime
