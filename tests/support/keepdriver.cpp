// Linked only into sanitizer builds. Mesa unloads its software driver when
// the display closes, after which the leak checker can no longer name the
// driver's own allocations, nor match them against the suppressions. Keeping
// the driver loaded for the whole run keeps those reports attributable.

#include <dlfcn.h>

namespace {

struct KeepDriverLoaded
{
    KeepDriverLoaded() { dlopen(SEALUME_MESA_DRIVER, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE); }
};

const KeepDriverLoaded keepDriverLoaded;

} // namespace
