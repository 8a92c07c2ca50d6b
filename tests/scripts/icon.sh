#!/usr/bin/env bash
# The windows carry the program's icon and the class that the desktop entry
# names: xprop reads _NET_WM_ICON and WM_CLASS of the settings dialog and of a
# full-screen window, as a dock or task switcher would.
# usage: icon.sh PATH/TO/Sealume.scr SOURCE-DIR
source "$(dirname "$0")/testlib.sh"
scr=$1
source_dir=$2
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$TEST_TMP}
start_xvfb -screen 0 640x480x24

wm_class=$(sed -n 's/^StartupWMClass=//p' "$source_dir/data/sealume.desktop.in")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"

# check_window ARGS WHAT: starts Sealume.scr ARGS and checks its window.
check_window() {
    local args=$1 what=$2 i window=""
    # shellcheck disable=SC2086
    "$scr" $args >/dev/null 2>&1 &
    local saver=$!
    track "$saver"
    window=$(first_window "$saver" "$(scaled 20)") || fail "no window for $what"

    local class
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
    [ "$class" = "$wm_class" ] || fail "$what: WM_CLASS class is '$class', the desktop entry says '$wm_class'"

    xprop -id "$window" -notype 32c _NET_WM_ICON >"$TEST_TMP/icon.txt"
    python3 - "$TEST_TMP/icon.txt" "$source_dir/app/icons" "$what" "${icon_sizes[*]}" <<'PY' || fail "$what: the window icon is not the program's"
import subprocess, sys
text = open(sys.argv[1]).read()
if '=' not in text:
    sys.exit(f"{sys.argv[3]}: no _NET_WM_ICON: {text.strip()}")
values = [int(v) for v in text.split('=', 1)[1].replace('\n', ' ').split(',')]
pictures = {}
i = 0
while i + 2 <= len(values):
    w, h = values[i], values[i + 1]
    pictures[(w, h)] = values[i + 2:i + 2 + w * h]
    i += 2 + w * h
sizes = sorted(w for w, h in pictures)
print(f"{sys.argv[3]}: _NET_WM_ICON sizes {sizes}")
for size in map(int, sys.argv[4].split()):
    if (size, size) not in pictures:
        sys.exit(f"no {size}x{size} picture in _NET_WM_ICON")
    raw = subprocess.run(['convert', f"{sys.argv[2]}/sealume-{size}.png", '-depth', '8', 'rgba:-'],
                         check=True, capture_output=True).stdout
    for n, argb in enumerate(pictures[(size, size)]):
        r, g, b, a = raw[4 * n:4 * n + 4]
        if argb >> 24 != a or (a and argb & 0xffffff != (r << 16 | g << 8 | b)):
            sys.exit(f"{size}x{size} picture differs from sealume-{size}.png at pixel {n}")
PY
    echo "ok: $what has WM_CLASS class $class and the program's icon"
    kill "$saver" 2>/dev/null || true
    # Bounded: a program that ignores SIGTERM fails here, not at the time limit.
    wait_for_exit "$saver" "$(scaled 10)" || fail "$what: SIGTERM did not end the program"
}

check_window "" "the settings dialog"
check_window "/s" "a full-screen window"
echo PASS
