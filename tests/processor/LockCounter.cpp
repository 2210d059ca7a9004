// The test binary's own pthread lock entry points: each counts the call on its thread, then runs
// the C library's implementation under its internal name.
#include "LockCounter.h"

#include <pthread.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KALVEX_SANITIZED_BY_CLANG 1
#endif
#endif
#ifndef KALVEX_SANITIZED_BY_CLANG
#define KALVEX_SANITIZED_BY_CLANG 0
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t locks = 0;

void note()
{
    if (counting)
        ++locks;
}
} // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !KALVEX_SANITIZED_BY_CLANG
// The C library's own entry points under their internal names, which this binary does not define.
extern "C"
{
int realMutexLock(pthread_mutex_t* m);
int realMutexTrylock(pthread_mutex_t* m);
int realRwlockRdlock(pthread_rwlock_t* l);
int realRwlockWrlock(pthread_rwlock_t* l);
__asm__(".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__(".symver realRwlockRdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__(".symver realRwlockWrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

int pthread_mutex_lock(pthread_mutex_t* m)
{
    note();
    return realMutexLock(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m)
{
    note();
    return realMutexTrylock(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    note();
    return realRwlockRdlock(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    note();
    return realRwlockWrlock(l);
}
}
#endif

namespace lock_test
{
ScopedLockCount::ScopedLockCount()
{
    locks = 0;
    counting = true;
}
ScopedLockCount::~ScopedLockCount() { counting = false; }
std::size_t ScopedLockCount::count() const { return locks; }
} // namespace lock_test
