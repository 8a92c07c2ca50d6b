// A preload library for soak runs: counts the buffer swaps of every GL
// window of the process (one per composed frame) and writes the total to
// $SEALUME_FRAMECOUNT_FILE when the process exits.

#include <GL/glx.h>

#include <atomic>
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
    ++swaps;
    next(display, drawable);
}
