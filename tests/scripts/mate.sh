#!/usr/bin/env bash
# MATE's screensaver with Sealume's theme from the installed package, as a
# user meets it: run by an unprivileged user on a session bus of its own,
# with locking off, on two monitors side by side ($MONITORS: RandR outputs
# of Xorg's dummy driver, which is how GTK learns of monitors).
# mate-screensaver-preferences lists Sealume and its preview draws the sea
# inside its window and nowhere else, and closing it ends the preview;
# `mate-screensaver-command --activate` starts Sealume in the saver window of
# each monitor, drawing the sea there and nowhere else; `--deactivate` ends
# every one. MATE runs a theme's program only from folders fixed under
# /usr, so the package is installed with apt-get, as root, and purged
# however the test ends (a kill -9 aside).
# usage: mate.sh PACKAGE_DIR SCREENSHOT
source "$(dirname "$0")/testlib.sh"
package_dir=$1
shot=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package into /usr and running Xorg need root (./test.sh runs as root)"
    exit 77
fi
for tool in apt-get mate-screensaver mate-screensaver-command mate-screensaver-preferences dbus-run-session \
    setpriv Xorg xrandr xdotool xwininfo import convert python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
export LIBGL_ALWAYS_SOFTWARE=1

stage_package "$package_dir"

show_logs() { tail -n 20 "$user_dir"/*.log >&2 2>/dev/null || true; }
trap 'status=$?; [ $status -eq 0 ] || show_logs; package_test_cleanup $status' EXIT

install_staged_package
echo "ok: installed $DEB"

start_randr_side_by_side

# The user's settings, in GLib's key file: Sealume alone, no locking (which
# would need PAM), no activation by idleness of its own.
make_user_dir
mkdir -p "$user_dir/home/.config/glib-2.0/settings"
cat >"$user_dir/home/.config/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/mate/screensaver]
mode='single'
themes=['screensavers-sealume']
lock-enabled=false
idle-activation-enabled=false
SETTINGS
chown -R nobody "$user_dir"
mate_user() { as_user GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=MATE "$@"; }

# The session: the daemon, then the preferences; their process ids and the
# bus address go to files. It ends once $user_dir/done exists.
mate_user dbus-run-session -- bash -c '
    cd "$HOME/.."
    echo "$DBUS_SESSION_BUS_ADDRESS" >bus.new && mv bus.new bus
    mate-screensaver --no-daemon --debug >daemon.log 2>&1 &
    echo $! >daemon.pid
    for _ in $(seq 1 100); do mate-screensaver-command --query >/dev/null 2>&1 && break; sleep 0.1; done
    mate-screensaver-preferences >preferences.log 2>&1 &
    echo $! >preferences.pid
    for _ in $(seq 1 120); do
        [ -e preferences.pid ] && python3 shownlabels.py mate-screensaver-preferences 5 >labels.new 2>>labels.log &&
            mv labels.new labels.txt
        [ -e done ] && break
        sleep 0.5
    done
    kill $(jobs -p) 2>/dev/null
    wait' >"$TEST_TMP/session.log" 2>&1 &
session=$!

for _ in $(seq 1 "$(scaled 100)"); do
    [ -s "$user_dir/bus" ] && [ -s "$user_dir/preferences.pid" ] && break
    sleep 0.1
done
[ -s "$user_dir/preferences.pid" ] || fail "the session did not start: $(cat "$TEST_TMP/session.log")"
bus=$(cat "$user_dir/bus")
daemon=$(cat "$user_dir/daemon.pid")
preferences=$(cat "$user_dir/preferences.pid")
command_as_user() { mate_user DBUS_SESSION_BUS_ADDRESS="$bus" mate-screensaver-command "$@"; }

# sealume_pids PARENT: the Sealume.scr processes that PARENT started.
sealume_pids() { pgrep -P "$1" -x Sealume.scr || true; }

# Sealume's window in the window tree: its class is its program's name.
# view_geometry PID: where the window of Sealume process PID lies, WxH+X+Y.
view_geometry() {
    local window
    window=$(find_windows --onlyvisible --pid "$1" | head -n1 || true)
    [ -n "$window" ] && window_geometry "$window"
}

echo "== mate-screensaver-preferences lists Sealume and previews it"
listed=""
for _ in $(seq 1 "$(scaled 60)"); do
    grep -qx Sealume "$user_dir/labels.txt" 2>/dev/null && { listed=yes; break; }
    sleep 0.5
done
preferences_shot="${shot%.png}-preferences.png"
import -window root "$preferences_shot"
[ -n "$listed" ] || fail "mate-screensaver-preferences does not list Sealume; it shows: $(cat "$user_dir/labels.txt" 2>/dev/null) (see $preferences_shot)"
echo "ok: mate-screensaver-preferences lists Sealume"

preview=""
for _ in $(seq 1 "$(scaled 100)"); do
    preview=$(sealume_pids "$preferences")
    [ -n "$preview" ] && break
    sleep 0.1
done
[ -n "$preview" ] || fail "mate-screensaver-preferences started no Sealume.scr (see $preferences_shot)"
track "$preview"
[ "$(tr '\0' ' ' <"/proc/$preview/cmdline")" = "Sealume.scr /p " ] ||
    fail "the preview runs '$(tr '\0' ' ' <"/proc/$preview/cmdline")', not 'Sealume.scr /p'"
area=""
for _ in $(seq 1 "$(scaled 100)"); do
    area=$(view_geometry "$preview") && [ -n "$area" ] && break
    sleep 0.1
done
[ -n "$area" ] || fail "Sealume.scr shows no window in the preferences' preview"
root_shows_sea "$preferences_shot" "$(scaled 30)" "$area" && sea=yes || sea=""
import -window root "$preferences_shot"
[ -n "$sea" ] || fail "the preview area $area shows no sea ($(sea_figures); see $preferences_shot)"
# Once the view draws, whatever else the program would show is shown.
frames_drawn "$(find_windows --onlyvisible --pid "$preview" | head -n1)" 2 || fail "the preview's picture does not move"
elsewhere=$(shown_only_inside "$preview" $(find_windows --pid "$preferences")) ||
    fail "the preview draws outside the preferences' window: $elsewhere"
echo "ok: the preview ($area) shows the sea ($(sea_figures)); screenshot $preferences_shot"

kill -TERM "$preferences"
ended "$preferences" "$(scaled 10)" || fail "mate-screensaver-preferences did not end on SIGTERM"
ended "$preview" "$(scaled 10)" || fail "the preview's Sealume.scr still runs 10 s after the preferences closed"
echo "ok: closing the preferences ends the preview"

echo "== activated, Sealume draws on every monitor; deactivated, it ends"
command_as_user --activate >/dev/null || fail "mate-screensaver-command --activate failed"
savers=()
for _ in $(seq 1 "$(scaled 150)"); do
    mapfile -t savers < <(sealume_pids "$daemon")
    [ "${#savers[@]}" -ge "${#MONITORS[@]}" ] && break
    sleep 0.1
done
[ "${#savers[@]}" = "${#MONITORS[@]}" ] ||
    fail "mate-screensaver started ${#savers[@]} Sealume.scr for ${#MONITORS[@]} monitors: $(grep -E 'job|command' "$user_dir/daemon.log" | tail -n 5)"
for pid in "${savers[@]}"; do track "$pid"; done
# Each draws in the window it is given, which lies on a monitor of its own.
covered=()
for pid in "${savers[@]}"; do
    geometry=""
    for _ in $(seq 1 "$(scaled 100)"); do
        geometry=$(view_geometry "$pid") && [ -n "$geometry" ] && break
        sleep 0.1
    done
    covered+=("$geometry")
done
[ "$(printf '%s\n' "${covered[@]}" | sort)" = "$(printf '%s\n' "${MONITORS[@]}" | sort)" ] ||
    fail "the Sealume.scr windows lie at ${covered[*]}, the monitors at ${MONITORS[*]}"
monitors_show_sea 30
for pid in "${savers[@]}"; do
    elsewhere=$(shown_only_inside "$pid" $(find_windows --pid "$daemon")) ||
        fail "Sealume.scr draws outside mate-screensaver's windows: $elsewhere"
done
import -window root "$shot"
echo "ok: one Sealume.scr on each monitor, at ${covered[*]}; screenshot $shot"

command_as_user --deactivate >/dev/null || fail "mate-screensaver-command --deactivate failed"
for pid in "${savers[@]}"; do
    ended "$pid" "$(scaled 10)" || fail "Sealume.scr (pid $pid) still runs 10 s after --deactivate"
done
[ -z "$(sealume_pids "$daemon")" ] || fail "Sealume.scr runs on after --deactivate: $(sealume_pids "$daemon")"
echo "ok: --deactivate ends every Sealume.scr"
end_session || fail "the session did not end when asked"
echo PASS
