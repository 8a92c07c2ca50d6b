#pragma once

#include "idle/idlesource.h"

#include <cstdint>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
class QSocketNotifier;

// A Wayland compositor's idle notifier (ext_idle_notifier_v1), as KWin
// offers it: the one place of the Plasma watcher that speaks Wayland. Its
// notification says "idled" each time the seat has had no input for the
// timeout, after input has reset it. The connection's events are read in
// Qt's event loop.
class IdleNotifier : public IdleSource
{
    Q_OBJECT

public:
    // Null, with the reason in error, where no compositor answers or it has
    // no idle notifier.
    static IdleNotifier *open(QString *error);
    ~IdleNotifier() override;

    bool watch(quint64 intervalMs, QString *error) override;

private:
    explicit IdleNotifier(wl_display *display);
    void readEvents();
    void flush();

    static void global(void *self, wl_registry *registry, uint32_t name, const char *interface, uint32_t version);
    static void globalRemoved(void *, wl_registry *, uint32_t);
    static void idled(void *self, ext_idle_notification_v1 *);
    static void resumed(void *, ext_idle_notification_v1 *);

    wl_display *display;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    ext_idle_notifier_v1 *notifier = nullptr;
    ext_idle_notification_v1 *notification = nullptr;
    QSocketNotifier *socket = nullptr;
    bool ended = false;
};
