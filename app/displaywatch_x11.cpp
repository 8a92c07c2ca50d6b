#include "app/displaywatch.h"

#include "saver/x11connection.h"

#include <QThread>

#include <xcb/xcb.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Waits for the connection to hang up, or for the stop pipe's write end to
// close.
class Watcher : public QThread
{
public:
    Watcher(int server, int stopReader)
        : server(server)
        , stopReader(stopReader)
    {
    }

protected:
    void run() override
    {
        // Only a hang-up wakes the watcher: Qt's own thread reads the
        // events, and this one takes nothing from the connection.
        pollfd watched[] = { { server, POLLRDHUP, 0 }, { stopReader, POLLIN, 0 } };
        while (::poll(watched, 2, -1) < 0 && errno == EINTR) {
        }
        // Qt's exit(1) would run the exit handlers of every library, some
        // of which wait for other threads or locks; the server is gone, so
        // nothing they would do can reach it anyway.
        if (watched[0].revents)
            ::_exit(1);
        ::close(stopReader);
    }

private:
    const int server;
    const int stopReader;
};

} // namespace

DisplayWatch::DisplayWatch()
{
    xcb_connection_t *connection = x11Connection();
    int stopPipe[2];
    if (!connection || ::pipe2(stopPipe, O_CLOEXEC) != 0)
        return;
    stopWriter = stopPipe[1];
    watcher.reset(new Watcher(xcb_get_file_descriptor(connection), stopPipe[0]));
    watcher->start();
}

DisplayWatch::~DisplayWatch()
{
    if (!watcher)
        return;
    ::close(stopWriter);
    watcher->wait();
}
