// Linked into a probe with --wrap=pthread_create: the first thread (the
// signal thread, made at start) is made, no later one, as when the system
// has no thread left by the time an event comes.  With PROBE_INJECT=
// held-refusal in the environment the refusal takes 300 ms, so that the
// signal thread, about to answer an event itself, is held while another
// thread claims the end.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                                     void* argument) {
  static std::atomic<bool> made{false};
  if (!made.exchange(true)) return __real_pthread_create(thread, attr, start, argument);
  static const char* const inject = std::getenv("PROBE_INJECT");
  if (inject != nullptr && std::strcmp(inject, "held-refusal") == 0) usleep(300 * 1000);
  return EAGAIN;
}
