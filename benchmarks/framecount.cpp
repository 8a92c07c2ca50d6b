// A preload library for soak runs: counts the buffer swaps of every GL
// window of the process (one per composed frame) and writes the total to
// $SEALUME_FRAMECOUNT_FILE when the process exits. With
// $SEALUME_FRAMETIMES_FILE it also writes the wall-clock time of every swap
// as it happens (milliseconds since the epoch, one a line), so that a test
// can place its input between the frames of a running process.

#include <GL/glx.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

std::atomic<unsigned long long> swaps { 0 };

struct Report
{
    ~Report()
    {
        const char *path = std::getenv("SEALUME_FRAMECOUNT_FILE");
        if (!path)
            return;
        if (std::FILE *file = std::fopen(path, "w")) {
            std::fprintf(file, "%llu\n", swaps.load());
            std::fclose(file);
        }
    }
};

const Report report;

} // namespace

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    using Swap = void (*)(Display *, GLXDrawable);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    next(display, drawable);
    ++swaps;

    static std::FILE *const times = [] {
        const char *path = std::getenv("SEALUME_FRAMETIMES_FILE");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    if (times) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(times, "%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
        std::fflush(times);
    }
}
