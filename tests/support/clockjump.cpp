#include "tests/support/clockjump.h"

#include <ctime>
#include <dlfcn.h>

namespace {

thread_local long long shiftNanoseconds = 0;

} // namespace

void ClockJump::forward(qint64 milliseconds)
{
    shiftNanoseconds += milliseconds * 1000000;
}

// The executable's definition comes first in symbol lookup, so Qt and the
// other libraries call this one.
extern "C" int clock_gettime(clockid_t clock, struct timespec *time) noexcept
{
    using ClockGetTime = int (*)(clockid_t, struct timespec *);
    static const auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, time);
    if (result != 0 || clock != CLOCK_MONOTONIC || shiftNanoseconds == 0)
        return result;
    const long long nanoseconds = time->tv_nsec + shiftNanoseconds;
    time->tv_sec += nanoseconds / 1000000000;
    time->tv_nsec = nanoseconds % 1000000000;
    return result;
}
