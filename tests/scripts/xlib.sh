# Shared helpers for the tests that drive the real executable from outside.
# Source it from a bash script; it stops everything it started on exit.

set -euo pipefail

XLIB_PIDS=()
XLIB_TMP=$(mktemp -d /tmp/sealume-test.XXXXXX)

xlib_cleanup() {
    local pid
    for pid in "${XLIB_PIDS[@]:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "${XLIB_PIDS[@]:-}"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$XLIB_TMP"
}
trap xlib_cleanup EXIT

# start_xvfb [Xvfb options...]: starts a private X server on a free display,
# exports DISPLAY and sets XVFB_PID. Without options: one 1024x768 screen.
# The server never resets: one that resets when its last client leaves
# refuses a client that arrives during the reset.
start_xvfb() {
    local fdfile="$XLIB_TMP/displayfd"
    [ $# -gt 0 ] || set -- -screen 0 1024x768x24
    Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>"$fdfile" >"$XLIB_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    XLIB_PIDS+=($!)
    local i
    for i in $(seq 1 100); do
        if [ -s "$fdfile" ]; then
            export DISPLAY=":$(head -n1 "$fdfile")"
            return 0
        fi
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    cat "$XLIB_TMP/xvfb.log" >&2
    return 1
}

# track PID: stop this process too when the script ends.
track() { XLIB_PIDS+=("$1"); }

# wait_for_exit PID SECONDS: waits for PID (a child of this shell) to end
# and sets EXIT_CODE; returns 1 if it is still running after SECONDS.
# Call it directly, not in $(...): only this shell can wait for its child.
wait_for_exit() {
    local pid=$1 limit=$2 i
    for i in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            EXIT_CODE=0
            wait "$pid" || EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_window NAME SECONDS: prints the id of the first visible window
# whose name is NAME, waiting up to SECONDS.
wait_for_window() {
    local name=$1 limit=$2 i id
    for i in $(seq 1 $((limit * 10))); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# scaled N: N stretched by SEALUME_TEST_TIME_FACTOR (whole number, default 1),
# for time limits that a sanitizer build needs more room for.
scaled() { echo $(( $1 * ${SEALUME_TEST_TIME_FACTOR:-1} )); }

# start_host WxH: starts an xlogo (the only one) of that size as a host window owned by
# another X client; sets HOST (its window id) and HOST_PID.
start_host() {
    xlogo -geometry "$1" >/dev/null 2>&1 &
    HOST_PID=$!
    track "$HOST_PID"
    HOST=""
    local i
    for i in $(seq 1 50); do
        HOST=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n1 || true)
        [ -n "$HOST" ] && return 0
        sleep 0.1
    done
    fail "no host window"
}
