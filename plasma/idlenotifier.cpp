/*
 * Connects to the Wayland compositor, binds its idle notifier and first announced seat, and turns
 * idled events into the idle() signal. open() hands out an object only when both are bound, so
 * watch() uses them unchecked. From then on Qt's event loop drives it: a readable socket
 * dispatches incoming events, and queued requests are flushed before the loop blocks. After a
 * failed dispatch, ended stays set and watch() refuses.
 */
#include "plasma/idlenotifier.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cstring>

IdleNotifier *IdleNotifier::open(QString *error)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        *error = QStringLiteral("no Wayland compositor answers (WAYLAND_DISPLAY): Plasma on Wayland is needed");
        return nullptr;
    }
    auto *source = new IdleNotifier(display);
    static const wl_registry_listener listener = { &IdleNotifier::global, &IdleNotifier::globalRemoved };
    // libwayland keeps the listener's address rather than a copy, hence the static table; source
    // comes back to the callbacks as self.
    wl_registry_add_listener(source->registry, &listener, source);
    // One round trip brings the globals, the next the seat's binding.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        *error = QStringLiteral("the Wayland compositor went away");
        // The destructor also disconnects the display, so the failure paths need no cleanup of
        // their own.
        delete source;
        return nullptr;
    }
    if (!source->notifier || !source->seat) {
        *error = source->notifier ? QStringLiteral("the Wayland compositor has no seat")
                                  : QStringLiteral("the Wayland compositor tells no idle time (no ext_idle_notifier_v1)");
        delete source;
        return nullptr;
    }
    return source;
}

IdleNotifier::IdleNotifier(wl_display *display)
    : display(display)
    , registry(wl_display_get_registry(display))
{
    socket = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read, this);
    connect(socket, &QSocketNotifier::activated, this, &IdleNotifier::readEvents);
    // Requests go out before the event loop waits.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &IdleNotifier::flush);
}

IdleNotifier::~IdleNotifier()
{
    // Proxies go before the connection they belong to. The null checks serve an object that open()
    // gives up before everything is bound.
    if (notification)
        ext_idle_notification_v1_destroy(notification);
    if (notifier)
        ext_idle_notifier_v1_destroy(notifier);
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
}

bool IdleNotifier::watch(quint64 intervalMs, QString *error)
{
    if (ended) {
        *error = QStringLiteral("the Wayland compositor went away");
        return false;
    }
    // A notification's timeout is fixed when it is created, so a new interval takes a new object;
    // destroying the old one keeps its timeout from emitting idle() too.
    if (notification)
        ext_idle_notification_v1_destroy(notification);
    notification = ext_idle_notifier_v1_get_idle_notification(notifier, static_cast<uint32_t>(intervalMs), seat);
    static const ext_idle_notification_v1_listener listener = { &IdleNotifier::idled, &IdleNotifier::resumed };
    ext_idle_notification_v1_add_listener(notification, &listener, this);
    flush();
    return true;
}

void IdleNotifier::readEvents()
{
    if (ended)
        return;
    if (wl_display_dispatch(display) < 0) {
        ended = true;
        // A closed connection's socket stays readable, so the notifier would otherwise fire again
        // and again.
        socket->setEnabled(false);
        emit lost(QStringLiteral("the Wayland compositor went away"));
    }
}

void IdleNotifier::flush()
{
    if (!ended)
        wl_display_flush(display);
}

void IdleNotifier::global(void *self, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *source = static_cast<IdleNotifier *>(self);
    // The first match wins: with two seats, input on the second is not watched.
    if (!source->notifier && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
        source->notifier = static_cast<ext_idle_notifier_v1 *>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (!source->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        source->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

// Does nothing, but must exist: libwayland aborts on an event whose listener entry is null.
void IdleNotifier::globalRemoved(void *, wl_registry *, uint32_t)
{
}

void IdleNotifier::idled(void *self, ext_idle_notification_v1 *)
{
    emit static_cast<IdleNotifier *>(self)->idle();
}

void IdleNotifier::resumed(void *, ext_idle_notification_v1 *)
{
}
