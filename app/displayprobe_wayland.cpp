#include "app/displayprobe.h"

#include <cstdlib>
#include <cstring>
#include <wayland-client.h>

namespace {

void announced(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
        static_cast<WaylandOffer *>(data)->layerShell = true;
}

void withdrawn(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener registryListener = { announced, withdrawn };

} // namespace

WaylandOffer waylandOffer()
{
    WaylandOffer offer;
    // Unset, libwayland would try wayland-0 all the same.
    const char *name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return offer;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return offer;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &offer);
    // One round trip: the compositor has answered and announced its globals.
    offer.reachable = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offer;
}
