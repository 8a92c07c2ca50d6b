#pragma once

#include "idle/locktime.h"

#include <QString>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GSettings GSettings;

// GNOME's Screen Blank time (Settings, Power): org.gnome.desktop.session
// idle-delay, in seconds, 0 for never, read through GIO's GSettings as GNOME
// itself reads it, and followed as it changes. GSettings tells of changes in
// GLib's default main context, which Qt's event loop runs on Linux.
class BlankTime : public LockTime
{
    Q_OBJECT

public:
    // Null, with the reason in error, where GNOME's schema is not installed.
    static BlankTime *open(QString *error);
    ~BlankTime() override;

    quint64 milliseconds() const override;

private:
    BlankTime(GDBusConnection *bus, GSettings *settings);
    static void onChanged(GSettings *settings, const char *key, void *self);

    GDBusConnection *bus;
    GSettings *settings;
    quint64 current;
};
