// Linked into a probe with --wrap=pthread_create: no thread can be started,
// as when the system has no memory or no thread left for one.
#include <pthread.h>

#include <cerrno>

extern "C" int __wrap_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return EAGAIN;
}
