#!/usr/bin/env bash
# sealume-gnome-idle under GNOME's compositor: Mutter, headless, with two
# virtual monitors (start_mutter of scripts/mutter.sh), on a session bus of
# its own, input through its remote-desktop interface. Mutter gives no
# pictures here; the saver's protocol log (WAYLAND_DEBUG, inherited through
# the watcher, whose error output carries its saver's) shows its windows,
# their sizes and their frames.
#   idle:    once the desktop is idle, the saver beside the watcher starts,
#            one full-screen window on each monitor at its size, drawing; a
#            key ends it with 0; idle again, a new saver starts; SIGTERM
#            ends the watcher with 0, and its saver with it
#   once:    a watch that fires again and again while the saver runs (the
#            pointer moves, less than the saver ends on) starts no second
#            saver
#   refused: bad command lines exit 2 with the usage; no session bus, no
#            idle monitor on it, no GNOME settings schemas, or no
#            Sealume.scr: a message and a non-zero exit, at once
#   ends:    the saver found on PATH when none is beside the watcher; the
#            session bus going away ends the watcher with 1 and its saver
#            with it; so does the idle monitor leaving the bus, and both
#            at once, told once
#   blank:   GNOME's Screen Blank time as installed and as changed
#            (gsettings, dconf): the watch the watcher asks Mutter's idle
#            monitor for (dbus-monitor) is at most half of it, at most 5
#            minutes, 5 where GNOME never blanks; a --after not before the
#            blank writes one line saying the sea would never show
#   lock:    GNOME's lock (ActiveChanged(true) of org.gnome.ScreenSaver,
#            from a stand-in owning that name) ends the saver with 0; the
#            watch firing under the lock starts none, nor does unlocking,
#            nor a watcher started while the lock is on
# Runs as root, as Mutter allows.
# usage: gnome_idle.sh CHECK PATH/TO/sealume-gnome-idle (beside Sealume.scr)
source "$(dirname "$0")/testlib.sh"
source "$(dirname "$0")/waylandlib.sh"
source "$(dirname "$0")/idlelib.sh"
source "$(dirname "$0")/../../scripts/mutter.sh"
check=$1
watcher_program=$2
for tool in mutter dbus-daemon dbus-monitor gdbus /usr/bin/python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
export LIBGL_ALWAYS_SOFTWARE=1
unset QT_QPA_PLATFORM
FIXED_OUTPUTS=(640x400 480x300)
SAVER_ROLE=toplevel

show_mutter_log() { [ -z "${MUTTER_DIR:-}" ] || tail -n 15 "$MUTTER_DIR/mutter.log" >&2 2>/dev/null || true; }
trap 'status=$?; [ $status -eq 0 ] || show_mutter_log; test_cleanup; exit $status' EXIT

desktop() {
    start_mutter "${FIXED_OUTPUTS[@]}" || fail "no GNOME compositor"
    start_mutter_input || fail "no input for mutter"
    # One runtime folder for the whole session, as a GNOME session has:
    # dconf, which the session bus starts in Mutter's, tells its clients
    # there that the settings changed.
    export XDG_RUNTIME_DIR=$MUTTER_DIR/runtime
    echo "ok: mutter runs with monitors ${FIXED_OUTPUTS[*]}"
}

# GNOME's settings as a GNOME session keeps them (dconf, started by the
# session bus), in a configuration folder of the test's own: empty, so
# nothing is changed from the schemas as installed.
export XDG_CONFIG_HOME=$TEST_TMP/config
mkdir -p "$XDG_CONFIG_HOME"
# blank_delay: GNOME's Screen Blank time, in seconds, as gsettings reads it.
blank_delay() { gsettings get org.gnome.desktop.session idle-delay | awk '{ print $NF }'; }
set_blank() { gsettings set org.gnome.desktop.session idle-delay "$1" || fail "gsettings cannot set idle-delay to $1"; }

# watch_idle_calls: dbus-monitor writes every AddIdleWatch and RemoveWatch
# call to GNOME's idle monitor to $CALLS.
watch_idle_calls() {
    CALLS=$TEST_TMP/calls.log
    dbus-monitor --session "type='method_call',interface='org.gnome.Mutter.IdleMonitor',member='AddIdleWatch'" \
        "type='method_call',interface='org.gnome.Mutter.IdleMonitor',member='RemoveWatch'" >"$CALLS" 2>&1 &
    track $!
    wait_until "$(scaled 10)" test -s "$CALLS" || fail "dbus-monitor does not watch the bus"
}
# asked: the intervals of the watcher's AddIdleWatch calls so far, in ms,
# one a line.
asked() { awk '/member=AddIdleWatch/ { getline; print $2 }' "$CALLS"; }
# next_asked COUNT: waits for the AddIdleWatch call after the first COUNT;
# sets $interval to its interval.
next_asked() {
    more_asked() { [ "$(asked | wc -l)" -gt "$1" ]; }
    wait_until "$(scaled 10)" more_asked "$1" || fail "the watcher asked the idle monitor for no new watch (calls: $(asked | tr '\n' ' '))"
    interval=$(asked | sed -n "$(($1 + 1))p")
}
# starts_before_blank WHAT: the interval asked for ($interval) leaves the sea
# at least as long again before GNOME blanks after $blank seconds.
starts_before_blank() {
    [ "$interval" -gt 0 ] && [ "$((interval * 2))" -le "$((blank * 1000))" ] ||
        fail "$1: GNOME blanks after $blank s, and the watcher starts the sea after $interval ms of idle time"
    echo "ok: $1: GNOME blanks after $blank s; the sea starts after $((interval / 1000)).$((interval % 1000 / 100)) s"
}

# key_ends_saver: a key, once the saver has the keyboard, ends it with 0.
# The watcher, its parent, reaps it and says so of any other end.
key_ends_saver() {
    saver_has_keyboard
    give_input key 30 || fail "mutter took no key"
    ended "$saver" "$(scaled 10)" || fail "a key did not end the saver"
    ! saver_log | grep 'sealume-gnome-idle: .*\(ended with\|crashed\)' || fail "a key ended the saver, but not with exit code 0"
    echo "ok: a key ends the saver with exit code 0"
}

# finished WHAT SECONDS: the watcher ends within SECONDS after WHAT; sets
# EXIT_CODE.
finished() { wait_for_exit "$watcher" "$(scaled "$2")" || fail "$1 did not end the watcher"; }

# session_ended WHAT: WHAT, the session's end, ends the watcher with 1.
session_ended() {
    finished "$1" 10
    [ "$EXIT_CODE" = 1 ] || fail "$1 ended the watcher with $EXIT_CODE, not 1"
}

case $check in
idle)
    desktop
    start_watcher "$watcher_program" --after 2
    log_mark
    new_saver ""
    beside=$(dirname "$(readlink -f "$watcher_program")")/Sealume.scr
    [ "$(readlink "/proc/$saver/exe")" = "$(readlink -f "$beside")" ] ||
        fail "the watcher started $(readlink "/proc/$saver/exe"), not the Sealume.scr beside it"
    echo "ok: idle, the watcher starts the Sealume.scr beside it"
    covers_outputs
    surfaces_draw
    key_ends_saver

    echo "== idle again: a new saver"
    first=$saver
    log_mark
    new_saver "$first"
    covers_outputs
    surfaces_draw

    echo "== SIGTERM ends the watcher and its saver"
    kill -TERM "$watcher"
    finished SIGTERM 10
    [ "$EXIT_CODE" = 0 ] || fail "SIGTERM ended the watcher with exit code $EXIT_CODE"
    process_ended "$saver" || fail "the saver runs on after its watcher ended"
    echo "ok: SIGTERM ends the watcher with 0, its saver with it"
    ;;
once)
    desktop
    fired=$TEST_TMP/fired.log
    dbus-monitor --session "type='signal',interface='org.gnome.Mutter.IdleMonitor',member='WatchFired'" >"$fired" 2>&1 &
    track $!
    wait_until "$(scaled 10)" test -s "$fired" || fail "dbus-monitor does not watch the bus"
    firings() { grep -c 'member=WatchFired' "$fired" || true; }
    start_watcher "$watcher_program" --after 1
    log_mark
    new_saver ""
    covers_outputs
    surfaces_draw
    # The watch fires about a second after each move; the watcher has
    # handled one firing long before the next, and a second saver would
    # run on, with no input for it.
    for round in 1 2 3; do
        count=$(firings)
        give_input move 2 1 || fail "mutter took no pointer motion"
        more() { [ "$(firings)" -gt "$count" ]; }
        wait_until "$(scaled 20)" more || fail "the idle watch did not fire again after a move"
        [ "$(savers)" = "$saver" ] || fail "after the watch fired again, the watcher runs these savers: $(savers | tr '\n' ' ') (first: $saver)"
    done
    echo "ok: the watch fired $(firings) times, one saver ran throughout"
    key_ends_saver
    ;;
blank)
    desktop
    watch_idle_calls
    echo "== GNOME as installed: the sea comes well before the blank"
    blank=$(blank_delay)
    [ "$blank" -gt 0 ] || fail "GNOME as installed never blanks (idle-delay $blank)"
    start_watcher "$watcher_program"
    next_asked 0
    starts_before_blank "GNOME's schemas as installed"

    echo "== Screen Blank changed: the watcher follows"
    for blank in 120 900 60; do
        count=$(asked | wc -l)
        set_blank $blank
        next_asked "$count"
        starts_before_blank "Screen Blank set to $blank s"
        [ "$interval" -le 300000 ] || fail "with Screen Blank at $blank s, the sea waits $interval ms, more than 5 minutes"
    done
    grep -q 'member=RemoveWatch' "$CALLS" || fail "the watcher removed none of its former watches"
    count=$(asked | wc -l)
    set_blank 0
    next_asked "$count"
    [ "$interval" = 300000 ] || fail "where GNOME never blanks, the watcher asks for $interval ms, not 5 minutes"
    echo "ok: where GNOME never blanks (idle-delay 0), the sea starts after 5 minutes"
    [ -z "$(never_shows_line)" ] || fail "the watcher said the sea would never show: $(never_shows_line)"
    kill -TERM "$watcher"
    finished SIGTERM 10

    echo "== --after not before the blank: one line in the session's log"
    set_blank 300
    for after in 300 400; do
        start_watcher "$watcher_program" --after $after
        said() { [ -n "$(never_shows_line)" ]; }
        wait_until "$(scaled 10)" said || fail "with --after $after and Screen Blank at 300 s, the watcher said nothing: $(messages)"
        line=$(never_shows_line)
        [ "$(wc -l <<<"$line")" = 1 ] && grep -q 'Settings, Power, Screen Blank' <<<"$line" ||
            fail "the watcher's line does not say once where to change the time: $line"
        kill -0 "$watcher" 2>/dev/null || fail "the watcher ended after its line"
        kill -TERM "$watcher"
        finished SIGTERM 10
        echo "ok: --after $after: $line"
    done
    count=$(asked | wc -l)
    start_watcher "$watcher_program" --after 100
    next_asked "$count"
    [ -z "$(never_shows_line)" ] || fail "with --after 100 and Screen Blank at 300 s, the watcher said: $(never_shows_line)"
    count=$(asked | wc -l)
    set_blank 90
    said() { [ -n "$(never_shows_line)" ]; }
    wait_until "$(scaled 10)" said || fail "Screen Blank set below --after 100, and the watcher said nothing: $(messages)"
    [ "$(asked | wc -l)" = "$count" ] || fail "with --after the watcher asked for another watch when Screen Blank changed"
    echo "ok: Screen Blank set below a running --after: $(never_shows_line)"
    ;;
lock)
    desktop
    watch_idle_calls
    echo "== a short Screen Blank: the sea starts at half of it"
    set_blank 4
    blank=4
    start_watcher "$watcher_program"
    log_mark
    next_asked 0
    starts_before_blank "Screen Blank at $blank s"
    new_saver ""
    covers_outputs
    surfaces_draw

    echo "== GNOME's lock comes: the saver ends, and none starts under the lock"
    start_locker org.gnome.ScreenSaver /org/gnome/ScreenSaver
    fired=$TEST_TMP/fired.log
    dbus-monitor --session "type='signal',interface='org.gnome.Mutter.IdleMonitor',member='WatchFired'" >"$fired" 2>&1 &
    track $!
    wait_until "$(scaled 10)" test -s "$fired" || fail "dbus-monitor does not watch the bus"
    locker lock
    saver_ended_by "GNOME's lock (ActiveChanged(true) of org.gnome.ScreenSaver)"
    echo "ok: GNOME's lock ends the saver with 0"
    fired_count() { grep -c 'member=WatchFired' "$fired" || true; }
    no_saver_under_lock fired_count "GNOME's idle monitor"
    restarted_under_lock fired_count "GNOME's idle monitor" "$watcher_program"
    locker unlock
    [ -z "$(savers)" ] || fail "after unlocking, a saver runs: $(savers)"
    echo "ok: the watch fired under the lock and started no saver; after unlocking, the desktop"

    echo "== unlocked, idle again: the sea again"
    give_input move 1 2 || fail "mutter took no pointer motion"
    log_mark
    new_saver ""
    covers_outputs
    key_ends_saver
    ;;
refused)
    start_session_bus
    # runs_out EXPECTED MESSAGE ARG...: the watcher, run with ARGs, exits
    # at once with EXPECTED ("non-zero" for any but 0) and says MESSAGE.
    runs_out() {
        local expected=$1 message=$2
        shift 2
        "$@" 2>"$TEST_TMP/refused.log" &
        local pid=$!
        track "$pid"
        wait_for_exit "$pid" "$(scaled 10)" || fail "the watcher did not end at once: $*"
        if [ "$expected" = non-zero ]; then
            [ "$EXIT_CODE" != 0 ] || fail "the watcher exited with 0: $*"
        else
            [ "$EXIT_CODE" = "$expected" ] || fail "the watcher exited with $EXIT_CODE, not $expected: $* ($(cat "$TEST_TMP/refused.log"))"
        fi
        grep -q "$message" "$TEST_TMP/refused.log" || fail "the watcher did not say '$message': $* ($(cat "$TEST_TMP/refused.log"))"
        echo "ok: exit code $EXIT_CODE, '$(head -n1 "$TEST_TMP/refused.log")': ${*#"$watcher_program"}"
    }
    for arguments in "--after 0" "--after -5" "--after abc" "--after 1.5" "--after 86401" "--after 4294967297" \
        "--after" "--bogus" "idle" "--after 5 now"; do
        read -r -a words <<<"$arguments"
        runs_out 2 '^usage: sealume-gnome-idle \[--after SECONDS\]' "$watcher_program" "${words[@]}"
    done
    runs_out non-zero 'idle monitor' "$watcher_program"
    runs_out non-zero 'session bus' env DBUS_SESSION_BUS_ADDRESS="unix:path=$TEST_TMP/no-bus" "$watcher_program"
    mkdir -m 700 "$TEST_TMP/runtime"
    runs_out non-zero 'session bus' env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY XDG_RUNTIME_DIR="$TEST_TMP/runtime" "$watcher_program"
    mkdir "$TEST_TMP/alone" "$TEST_TMP/empty"
    runs_out non-zero 'settings schema org.gnome.desktop.session is not installed' \
        env XDG_DATA_DIRS="$TEST_TMP/empty" XDG_DATA_HOME="$TEST_TMP/empty" "$watcher_program"
    cp "$watcher_program" "$TEST_TMP/alone/"
    runs_out non-zero 'Sealume.scr' env PATH="$TEST_TMP/empty" "$TEST_TMP/alone/$(basename "$watcher_program")"
    ;;
ends)
    desktop
    echo "== with none beside it, the saver on PATH"
    mkdir "$TEST_TMP/alone" "$TEST_TMP/bin"
    cp "$watcher_program" "$TEST_TMP/alone/"
    scr=$(dirname "$(readlink -f "$watcher_program")")/Sealume.scr
    ln -s "$scr" "$TEST_TMP/bin/Sealume.scr"
    start_watcher PATH="$TEST_TMP/bin:/usr/bin:/bin" "$TEST_TMP/alone/$(basename "$watcher_program")" --after 1
    log_mark
    new_saver ""
    covers_outputs
    surfaces_draw
    echo "ok: the Sealume.scr on PATH runs"

    echo "== the session bus goes away"
    # Mutter, stopped, can neither end with its bus nor take the saver
    # with it: what ends the saver is its watcher.
    kill -STOP "$MUTTER_PID"
    # At once: a bus told to end drops its connections one by one, and one
    # that drops Mutter's first tells the watcher that the idle monitor
    # left, which is what the next case checks.
    kill -KILL "$SESSION_BUS_PID"
    session_ended "the bus going away"
    kill -CONT "$MUTTER_PID"
    process_ended "$saver" || fail "the saver runs on after its watcher ended"
    grep -q 'session bus went away' "$LOG" || fail "the watcher did not say that the bus went away: $(grep -v '^\[' "$LOG" | tail -n 3)"
    echo "ok: the bus going away ends the watcher with 1, its saver with it"
    stop_started

    echo "== the idle monitor leaves the bus"
    desktop
    # Its watch is there once it has fired.
    start_watcher "$watcher_program" --after 1
    log_mark
    new_saver ""
    kill "$MUTTER_PID"
    session_ended "the idle monitor leaving"
    grep -q "idle monitor left" "$LOG" || fail "the watcher did not say that the idle monitor left: $(grep -v '^\[' "$LOG" | tail -n 3)"
    echo "ok: the idle monitor leaving ends the watcher with 1"
    stop_started

    echo "== the idle monitor and the bus go at once"
    desktop
    start_watcher "$watcher_program" --after 1
    log_mark
    new_saver ""
    # Stopped meanwhile, the watcher hears of both when it runs again: the
    # idle monitor's name gone, then the end of its bus.
    kill -STOP "$watcher"
    kill "$MUTTER_PID"
    monitor_gone() {
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.gnome.Mutter.IdleMonitor 2>/dev/null | grep -q false
    }
    wait_until "$(scaled 10)" monitor_gone || fail "the idle monitor stayed on the bus after Mutter was told to end"
    kill -KILL "$SESSION_BUS_PID"
    kill -CONT "$watcher"
    session_ended "the idle monitor and the bus going"
    told=$(grep -c -e "idle monitor left" -e "session bus went away" "$LOG" || true)
    [ "$told" = 1 ] || fail "the watcher told of the session's end $told times: $(grep -v '^\[' "$LOG" | tail -n 3 | tr '\n' '|')"
    echo "ok: the idle monitor and the bus going at once end the watcher with 1, told once"
    ;;
*)
    fail "no check named '$check'"
    ;;
esac
echo PASS
