// GIO's headers first: they name struct members "signals", which Qt's
// headers make a keyword.
#include <gio/gio.h>

#include "gnome/blanktime.h"

namespace {

const char schemaId[] = "org.gnome.desktop.session";
const char key[] = "idle-delay";

quint64 read(GSettings *settings)
{
    return g_settings_get_uint(settings, key) * 1000ULL;
}

} // namespace

BlankTime *BlankTime::open(QString *error)
{
    // GSettings ends the process where a schema is missing: asked first.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    GSettingsSchema *schema = source ? g_settings_schema_source_lookup(source, schemaId, TRUE) : nullptr;
    if (!schema || !g_settings_schema_has_key(schema, key)) {
        if (schema)
            g_settings_schema_unref(schema);
        *error = QStringLiteral("GNOME's settings schema %1 is not installed (gsettings-desktop-schemas)").arg(QLatin1String(schemaId));
        return nullptr;
    }
    // GLib's own connection to the session bus, through which dconf, the
    // settings' store, tells of changes, ends the process with SIGTERM when
    // the bus goes; the watcher says what went and ends with 1 instead.
    // Held, so that dconf gets this very connection.
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus)
        g_dbus_connection_set_exit_on_close(bus, FALSE);
    GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    return new BlankTime(bus, settings);
}

BlankTime::BlankTime(GDBusConnection *bus, GSettings *settings)
    : bus(bus)
    , settings(settings)
    , current(read(settings))
{
    g_signal_connect(settings, "changed::idle-delay", G_CALLBACK(onChanged), this);
}

BlankTime::~BlankTime()
{
    g_signal_handlers_disconnect_by_data(settings, this);
    g_object_unref(settings);
    if (bus)
        g_object_unref(bus);
}

quint64 BlankTime::milliseconds() const
{
    return current;
}

void BlankTime::onChanged(GSettings *settings, const char *, void *self)
{
    auto *time = static_cast<BlankTime *>(self);
    const quint64 now = read(settings);
    if (now == time->current)
        return;
    time->current = now;
    emit time->changed();
}
