#!/usr/bin/env bash
# sealume-plasma-idle under KDE Plasma's compositor: KWin, on two virtual
# outputs, on a session bus of its own (start_kwin of scripts/kwin.sh),
# input through its fake-input protocol. What the watcher asks KWin's idle
# notifier for, and its saver's surfaces, are read from its protocol log
# (WAYLAND_DEBUG, which it hands on to its saver).
#   locktime: the README's login-script line as it stands, with no
#             kscreenlockerrc, so that Plasma's own defaults hold: the sea
#             starts well before Plasma locks; then with the lock time
#             changed in the user's and in the system's file, and locking
#             off: the watcher follows; a --after not before the lock
#             writes one line saying so
#   lock:     once idle, the saver beside the watcher starts over both
#             outputs; Plasma's lock (ActiveChanged(true) of
#             org.freedesktop.ScreenSaver, from a stand-in owning that name)
#             ends it with 0; idle again under the lock, no saver starts,
#             nor in a watcher started while the lock is on,
#             nor after unlocking; idle again after it, the sea again
#   refused:  bad command lines exit 2 with the usage; no compositor or no
#             session bus: a message and 1, at once; KWin going ends the
#             watcher with 1, and no saver runs on
# Runs as root.
# usage: plasma_idle.sh CHECK PATH/TO/sealume-plasma-idle PATH/TO/Sealume.scr.6 PATH/TO/sealume-fakeinput
source "$(dirname "$0")/testlib.sh"
source "$(dirname "$0")/waylandlib.sh"
source "$(dirname "$0")/idlelib.sh"
source "$(dirname "$0")/../../scripts/kwin.sh"
readme=$(dirname "$0")/../../README.md
check=$1
watcher_program=$2
manpage=$3
fakeinput=$4
for tool in kwin_wayland dbus-daemon /usr/bin/python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
export LIBGL_ALWAYS_SOFTWARE=1
unset QT_QPA_PLATFORM
FIXED_OUTPUTS=(640x400 640x400)
# kscreenlocker's defaults, as Debian's packages build it (its
# kscreenlockersettings.kcfg, Plasma 5.27 and 6.3 alike): locking on, after
# 5 minutes.
PLASMA_LOCK_MS=300000

show_kwin_log() { [ -z "${KWIN_DIR:-}" ] || tail -n 15 "$KWIN_DIR/kwin.log" >&2 2>/dev/null || true; }
trap 'status=$?; [ $status -eq 0 ] || show_kwin_log; test_cleanup; exit $status' EXIT

# Plasma's configuration, as KDE's programs look it up: the user's folder,
# then the system's, both the test's own and empty.
export XDG_CONFIG_HOME=$TEST_TMP/config XDG_CONFIG_DIRS=$TEST_TMP/xdg
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"

desktop() {
    start_kwin 2 640x400 || fail "no KWin"
    start_kwin_input "$fakeinput" || fail "no input for KWin"
    echo "ok: KWin runs with outputs ${FIXED_OUTPUTS[*]}"
}

# lock_config FOLDER [LINE...]: kscreenlockerrc in FOLDER holds [Daemon]
# and the LINEs, written as KDE's programs write it: a new file renamed
# over the old. No LINE: the file goes.
lock_config() {
    local folder=$1
    shift
    if [ $# -eq 0 ]; then
        rm -f "$folder/kscreenlockerrc"
        return
    fi
    printf '[Daemon]\n' >"$folder/kscreenlockerrc.new"
    printf '%s\n' "$@" >>"$folder/kscreenlockerrc.new"
    mv "$folder/kscreenlockerrc.new" "$folder/kscreenlockerrc"
}

# asked: the timeouts, in ms, of the idle notifications the watcher asked
# KWin for so far, one a line.
asked() {
    wayland_lines <"$LOG" |
        sed -n 's/^-> ext_idle_notifier_v1@[0-9]*\.get_idle_notification(new id ext_idle_notification_v1@[0-9]*, \([0-9]*\),.*/\1/p'
}
# next_asked COUNT: waits for the notification asked for after the first
# COUNT; sets $interval to its timeout.
next_asked() {
    more_asked() { [ "$(asked | wc -l)" -gt "$1" ]; }
    wait_until "$(scaled 10)" more_asked "$1" ||
        fail "the watcher asked KWin for no new idle notification (so far: $(asked | tr '\n' ' '); $(messages | tail -n 3))"
    interval=$(asked | sed -n "$(($1 + 1))p")
}
# starts_before_lock WHAT LOCK_MS: the timeout asked for ($interval) leaves
# the sea at least as long again before Plasma locks after LOCK_MS.
starts_before_lock() {
    [ "$interval" -gt 0 ] && [ "$((interval * 2))" -le "$2" ] ||
        fail "$1: Plasma locks after $(($2 / 1000)) s, and the watcher starts the sea after $interval ms of idle time"
    echo "ok: $1: Plasma locks after $(($2 / 1000)) s; the sea starts after $((interval / 1000)) s"
}
# follows WHAT LOCK_MS: after a change of the configuration, the watcher
# asks for a new notification that starts the sea before Plasma's lock
# after LOCK_MS (0: never), and at most after 5 minutes.
follows() {
    next_asked "$count"
    if [ "$2" = 0 ]; then
        [ "$interval" = 300000 ] || fail "$1: Plasma never locks, and the watcher asks for $interval ms, not 5 minutes"
        echo "ok: $1: Plasma never locks; the sea starts after 5 minutes"
    else
        starts_before_lock "$1" "$2"
    fi
    [ "$interval" -le 300000 ] || fail "$1: the sea waits $interval ms, more than 5 minutes"
    count=$(asked | wc -l)
}

# readme_line: the line the README's Plasma section gives for a login
# script, which the manual page gives too.
readme_line() {
    local line
    line=$(awk '/a login script/ { named = 1; next }
        named && /^```/ { if (inside) exit; inside = 1; next }
        inside' "$readme" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | grep .) || fail "the README gives no line after 'a login script'"
    [ "$(wc -l <<<"$line")" = 1 ] || fail "the README gives several lines for the login script: $line"
    MANWIDTH=1000 man -l "$manpage" 2>/dev/null | col -b | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | grep -xF -- "$line" >/dev/null ||
        fail "the manual page does not give the README's line: $line"
    echo "$line"
}

case $check in
locktime)
    desktop
    echo "== the README's line, with Plasma's defaults: the sea well before the lock"
    for folder in "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"; do
        [ ! -e "$folder/kscreenlockerrc" ] || fail "$folder holds a kscreenlockerrc"
    done
    line=$(readme_line)
    echo "    $line"
    mkdir -p "$TEST_TMP/bin"
    ln -s "$(readlink -f "$watcher_program")" "$TEST_TMP/bin/sealume-plasma-idle"
    # As Plasma runs a login script: by the shell.
    start_watcher PATH="$TEST_TMP/bin:$PATH" sh -c "$line"
    next_asked 0
    starts_before_lock "Plasma as it comes, no kscreenlockerrc" "$PLASMA_LOCK_MS"
    count=1

    echo "== the lock time changed: the watcher follows"
    lock_config "$XDG_CONFIG_HOME" Timeout=15
    follows "Screen Locking after 15 minutes" 900000
    lock_config "$XDG_CONFIG_HOME" Autolock=true Timeout=2
    follows "Screen Locking after 2 minutes" 120000
    lock_config "$XDG_CONFIG_HOME" Autolock=false Timeout=2
    follows "Lock screen automatically off" 0
    # The system's file counts where the user's sets nothing.
    lock_config "$XDG_CONFIG_HOME"
    follows "the user's kscreenlockerrc removed" "$PLASMA_LOCK_MS"
    lock_config "$XDG_CONFIG_DIRS" Timeout=4
    follows "the system's kscreenlockerrc, 4 minutes" 240000
    [ -z "$(never_shows_line)" ] || fail "the watcher said the sea would never show: $(never_shows_line)"
    kill -TERM "$watcher"
    wait_for_exit "$watcher" "$(scaled 10)" || fail "SIGTERM did not end the watcher"
    [ "$EXIT_CODE" = 0 ] || fail "SIGTERM ended the watcher with $EXIT_CODE"

    echo "== --after not before the lock: one line in the session's log"
    lock_config "$XDG_CONFIG_DIRS"
    start_watcher "$watcher_program" --after 300
    said() { [ -n "$(never_shows_line)" ]; }
    wait_until "$(scaled 10)" said || fail "with --after 300 and Plasma's lock at 5 minutes, the watcher said nothing: $(messages)"
    line=$(never_shows_line)
    [ "$(wc -l <<<"$line")" = 1 ] && grep -q 'System Settings, Screen Locking' <<<"$line" ||
        fail "the watcher's line does not say once where to change the time: $line"
    echo "ok: --after 300: $line"
    ;;
lock)
    desktop
    start_watcher "$watcher_program" --after 2
    log_mark
    new_saver ""
    covers_outputs
    surfaces_draw

    echo "== Plasma's lock comes: the saver ends, and none starts under the lock"
    start_locker org.freedesktop.ScreenSaver /ScreenSaver /org/freedesktop/ScreenSaver
    locker lock
    saver_ended_by "Plasma's lock (ActiveChanged(true) of org.freedesktop.ScreenSaver)"
    echo "ok: Plasma's lock ends the saver with 0"
    idled() { wayland_lines <"$LOG" | grep -c '^ext_idle_notification_v1@[0-9]*\.idled()' || true; }
    no_saver_under_lock idled KWin
    restarted_under_lock idled KWin "$watcher_program" --after 2
    locker unlock
    [ -z "$(savers)" ] || fail "after unlocking, a saver runs: $(savers)"
    echo "ok: idle under the lock started no saver; after unlocking, the desktop"

    echo "== unlocked, idle again: the sea again"
    give_input move 1 2 || fail "KWin took no pointer motion"
    log_mark
    new_saver ""
    covers_outputs
    saver_has_keyboard
    give_input key 1 || fail "KWin took no key"
    saver_ended_by "a key"
    echo "ok: a key ends the saver with 0"
    ;;
refused)
    start_session_bus
    mkdir -m 700 "$TEST_TMP/runtime"
    # runs_out EXPECTED MESSAGE ARG...: the watcher, run with ARGs, exits
    # at once with EXPECTED and says MESSAGE.
    runs_out() {
        local expected=$1 message=$2
        shift 2
        env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$TEST_TMP/runtime" "$@" 2>"$TEST_TMP/refused.log" &
        local pid=$!
        track "$pid"
        wait_for_exit "$pid" "$(scaled 10)" || fail "the watcher did not end at once: $*"
        [ "$EXIT_CODE" = "$expected" ] || fail "the watcher exited with $EXIT_CODE, not $expected: $* ($(cat "$TEST_TMP/refused.log"))"
        grep -q "$message" "$TEST_TMP/refused.log" || fail "the watcher did not say '$message': $* ($(cat "$TEST_TMP/refused.log"))"
        echo "ok: exit code $EXIT_CODE, '$(head -n1 "$TEST_TMP/refused.log")': ${*#"$watcher_program"}"
    }
    for arguments in "--after 0" "--after abc" "--after 86401" "--after" "--bogus" "idle"; do
        read -r -a words <<<"$arguments"
        runs_out 2 '^usage: sealume-plasma-idle \[--after SECONDS\]' "$watcher_program" "${words[@]}"
    done
    runs_out 1 'no Wayland compositor' "$watcher_program"
    runs_out 1 'no Wayland compositor' env WAYLAND_DISPLAY="$TEST_TMP/no-compositor" "$watcher_program"
    runs_out 1 'no session bus' env DBUS_SESSION_BUS_ADDRESS="unix:path=$TEST_TMP/no-bus" "$watcher_program"

    echo "== KWin goes: the watcher ends with 1, and its saver is gone"
    desktop
    start_watcher "$watcher_program" --after 1
    log_mark
    new_saver ""
    kill "$KWIN_PID"
    wait_for_exit "$watcher" "$(scaled 10)" || fail "KWin's end did not end the watcher"
    [ "$EXIT_CODE" = 1 ] || fail "KWin's end ended the watcher with $EXIT_CODE, not 1"
    grep -q 'the Wayland compositor went away' "$LOG" || fail "the watcher did not say that KWin went: $(messages | tail -n 3)"
    process_ended "$saver" || fail "the saver runs on after its watcher ended"
    echo "ok: KWin's end ends the watcher with 1, its saver with it"
    ;;
*)
    fail "no check named '$check'"
    ;;
esac
echo PASS
