// Linked only into sanitizer builds. The leak check runs at the very end of
// exit, stops every other thread of the process and reads its registers and
// thread-local storage. Qt starts its threads detached (the xcb event reader,
// the global pool's workers that QImage conversions use) and its wait for
// them returns once their work is done, while the threads themselves are
// still tearing down their thread-local storage. A check that catches one
// there crashes ("Tracer caught signal 11"). So exit waits here, before the
// check, until this is the last thread; one that never ends (none is known)
// holds it up for two seconds at most.

#include <cstdlib>
#include <ctime>
#include <dirent.h>

namespace {

int threadCount()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return 1;
    int count = 0;
    while (const dirent *entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

void waitToBeTheLastThread()
{
    const timespec pause = { 0, 10 * 1000 * 1000 };
    for (int i = 0; i < 200 && threadCount() > 1; ++i)
        nanosleep(&pause, nullptr);
}

struct WaitAtExit
{
    // Registered after the sanitizer runtime's own exit work, so it runs first.
    WaitAtExit() { std::atexit(waitToBeTheLastThread); }
};

const WaitAtExit waitAtExit;

} // namespace
