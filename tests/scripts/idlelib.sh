# The programs that start the saver when a desktop is idle
# (sealume-gnome-idle, sealume-plasma-idle), for their tests: the watcher
# and its savers, what it asked the desktop's idle monitor for, and a
# stand-in for the desktop's screen locker on the session bus. Source it
# after testlib.sh; it only defines functions.

# start_watcher [NAME=VALUE...] PROGRAM [ARG...]: runs the watcher; sets
# $watcher. Its messages and its savers' protocol logs (WAYLAND_DEBUG, which
# it hands on) go to $LOG, a file of its own, there before it starts.
start_watcher() {
    LOG=$(mktemp "$TEST_TMP/watcher.XXXXXX")
    env WAYLAND_DEBUG=1 "$@" 2>>"$LOG" &
    watcher=$!
    track "$watcher"
}

# log_mark: later reads of $LOG look at what comes after this point:
# saver_log, what the watcher's latest saver said.
log_mark() { MARK=$(wc -l <"$LOG"); }
saver_log() { tail -n +"$((MARK + 1))" "$LOG"; }

# messages: the watcher's own lines in $LOG, without the protocol log.
messages() { grep -v -e '^\[' -e '^{' "$LOG" || true; }

# savers: the Sealume.scr processes the watcher runs, one a line.
savers() { pgrep -P "$watcher" -x Sealume.scr || true; }

# new_saver OLD: waits for the watcher's saver other than OLD; sets $saver.
new_saver() {
    local old=$1
    started() { saver=$(savers) && [ -n "$saver" ] && [ "$saver" != "$old" ]; }
    wait_until "$(scaled 30)" started || fail "the watcher started no saver once idle: $(messages | tail -n 5)"
    [ "$(wc -l <<<"$saver")" = 1 ] || fail "the watcher runs several savers: $(tr '\n' ' ' <<<"$saver")"
}

# saver_has_keyboard: waits until the watcher's latest saver has the
# keyboard, so that a key reaches it. grep reads the whole log: one that
# stopped at the first match (-q) would end the pipe early, and with
# pipefail a long log then reads as no match.
saver_has_keyboard() {
    focused() { saver_log | wayland_lines | matches 'wl_keyboard@[0-9]*\.enter('; }
    wait_until "$(scaled 10)" focused || fail "the saver never got the keyboard"
}

# saver_ended_by WHAT: the watcher's saver ends, with 0 (the watcher, its
# parent, reports any other end), soon after WHAT.
saver_ended_by() {
    ended "$saver" "$(scaled 10)" || fail "$1 did not end the saver"
    ! messages | grep ' \(ended with\|crashed\)' || fail "$1 ended the saver, but not with exit code 0"
}

# start_locker NAME PATH...: a stand-in for the desktop's screen locker
# (tests/scripts/screenlocker.py) that owns NAME on the session bus, as the
# real one does, for locker.
start_locker() {
    mkfifo "$TEST_TMP/locker.in"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screenlocker.py" "$@" <"$TEST_TMP/locker.in" \
        >"$TEST_TMP/locker.out" 2>"$TEST_TMP/locker.log" &
    track $!
    exec 8>"$TEST_TMP/locker.in"
    wait_until "$(scaled 10)" grep -qx ready "$TEST_TMP/locker.out" ||
        fail "the screen locker's stand-in did not start: $(cat "$TEST_TMP/locker.log")"
}

# locker lock|unlock: the locker's lock comes or goes: ActiveChanged on the
# bus.
locker() {
    local before
    before=$(grep -c '^ok$' "$TEST_TMP/locker.out" || true)
    echo "$1" >&8
    answered() { [ "$(grep -c '^ok$' "$TEST_TMP/locker.out" || true)" -gt "$before" ]; }
    wait_until "$(scaled 10)" answered || fail "the screen locker's stand-in did not $1: $(cat "$TEST_TMP/locker.out")"
}

# never_shows_line: the one line in the watcher's messages that says the
# sea would never show, or nothing.
never_shows_line() { messages | grep 'the sea would never show' || true; }

# no_saver_under_lock IDLE_COUNT WHAT: once WHAT, the desktop, has said idle
# again (IDLE_COUNT prints how many times it has) after a pointer move, the
# watcher starts no saver, within a while the fault would take.
no_saver_under_lock() {
    local idle_count=$1 what=$2 count
    count=$($idle_count)
    give_input move 2 1 || fail "$what took no pointer motion"
    again() { [ "$($idle_count)" -gt "$count" ]; }
    wait_until "$(scaled 20)" again || fail "$what did not say idle again under the lock"
    some_saver() { [ -n "$(savers)" ]; }
    ! wait_until "$(scaled 2)" some_saver || fail "$what said idle under the lock, and the watcher started a saver: $(savers)"
}

# restarted_under_lock IDLE_COUNT WHAT ARG...: with the lock on, the watcher
# ends on SIGTERM and a new one, run with ARGs, starts. No ActiveChanged
# comes, so it learns of the lock by asking the locker, and starts no saver.
restarted_under_lock() {
    local idle_count=$1 what=$2
    shift 2
    kill -TERM "$watcher"
    wait_for_exit "$watcher" "$(scaled 10)" || fail "SIGTERM did not end the watcher"
    start_watcher "$@"
    no_saver_under_lock "$idle_count" "$what"
    echo "ok: a watcher started under the lock starts no saver when $what says idle"
}
