// Linked into a probe with --wrap=pthread_create: the first thread made at
// start (the watchdog's) is made, no later one (the thread that answers the
// console events), as when the system has no thread left for the second.
#include <pthread.h>

#include <atomic>
#include <cerrno>

extern "C" int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                                     void* argument) {
  static std::atomic<bool> made{false};
  if (!made.exchange(true)) return __real_pthread_create(thread, attr, start, argument);
  return EAGAIN;
}
