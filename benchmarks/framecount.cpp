// A preload library for soak runs: counts the buffer swaps of every GL
// window of the process (one per composed frame, on X11 and on Wayland) and
// writes the total to $SEALUME_FRAMECOUNT_FILE when the process exits. With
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

void countSwap()
{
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

} // namespace

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    using Swap = void (*)(Display *, GLXDrawable);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    next(display, drawable);
    countSwap();
}

// Wayland's windows swap through EGL; its types, as <EGL/egl.h> defines them.
extern "C" unsigned int eglSwapBuffers(void *display, void *surface)
{
    using Swap = unsigned int (*)(void *, void *);
    // Qt's Wayland plugin brings libEGL in with dlopen, out of RTLD_NEXT's
    // reach.
    static const Swap next = reinterpret_cast<Swap>(dlsym(dlopen("libEGL.so.1", RTLD_LAZY), "eglSwapBuffers"));
    const unsigned int swapped = next(display, surface);
    countSwap();
    return swapped;
}
