// A preload library that stops the monotonic clock for the process's main
// thread, the GUI thread, at its first reading. Every view's clock then reads
// 0 ms at every frame, so each frame is the picture at T = 0, which
// sealume-render draws too. Qt's timers stop with it (a still picture needs
// none); other threads, Mesa's among them, keep the true time.

#include <ctime>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int clock_gettime(clockid_t clock, struct timespec *time) noexcept
{
    using ClockGetTime = int (*)(clockid_t, struct timespec *);
    static const auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    // Only the main thread reads and writes these.
    static struct timespec still;
    static bool stopped = false;
    const int result = real(clock, time);
    if (result != 0 || clock != CLOCK_MONOTONIC || syscall(SYS_gettid) != getpid())
        return result;
    if (!stopped) {
        still = *time;
        stopped = true;
    }
    *time = still;
    return result;
}
