// Input for KWin, which offers programs that would give it (a remote
// desktop, a test) its fake-input protocol rather than a virtual keyboard
// and pointer. KWin gives its seat a pointer and a keyboard only while a
// fake device is there, so one device serves a whole test: the events come
// on standard input, one a line,
//   key CODE       an evdev key code, pressed and released
//   move DX DY     the pointer, relative
//   click          the left button, pressed and released
// and each is answered on standard output with "ok" once KWin has taken
// it, or with what is wrong. "ready" comes first, once the device is there.
// KWin takes it from any program when KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
// Exit code 0 at the end of the input, 1 when KWin could not be reached.

#include "fake-input-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <wayland-client.h>

namespace {

// linux/input-event-codes.h
const uint32_t leftButton = 0x110;

void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        *static_cast<org_kde_kwin_fake_input **>(data) = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void withdrawn(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener registryListener = { announced, withdrawn };

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "sealume-fakeinput: no Wayland compositor\n");
        return 1;
    }
    org_kde_kwin_fake_input *input = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &input);
    wl_display_roundtrip(display);
    if (!input) {
        std::fprintf(stderr, "sealume-fakeinput: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "sealume-fakeinput", "tests");
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        char event[16] = "";
        int first = 0, second = 0;
        const int words = std::sscanf(line, "%15s %d %d", event, &first, &second);
        if (words == 2 && std::strcmp(event, "key") == 0 && first >= 0) {
            org_kde_kwin_fake_input_keyboard_key(input, uint32_t(first), WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(input, uint32_t(first), WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (words == 3 && std::strcmp(event, "move") == 0) {
            org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(first), wl_fixed_from_int(second));
        } else if (words == 1 && std::strcmp(event, "click") == 0) {
            org_kde_kwin_fake_input_button(input, leftButton, WL_POINTER_BUTTON_STATE_PRESSED);
            org_kde_kwin_fake_input_button(input, leftButton, WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            std::printf("error: no such input: %s", line);
            std::fflush(stdout);
            continue;
        }
        // Taken once the compositor has answered what follows it.
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
