# Private X servers and waiting for what appears on them, for every script
# that runs the program: test.sh, run.sh, the tests, the benchmarks and the
# tools. Sourcing it only defines functions; the caller stops what they
# started with `trap stop_started EXIT` (or from its own cleanup).

DISPLAY_PIDS=()
DISPLAY_TMP=""

# display_tmp: a private folder for the servers' files, made on first use
# and removed by stop_started; its path in DISPLAY_TMP.
display_tmp() { [ -n "$DISPLAY_TMP" ] || DISPLAY_TMP=$(mktemp -d /tmp/sealume-display.XXXXXX); }

# started_at PID: when the process PID started (clock ticks after boot);
# nothing once it is gone. With it a pid names one process: the kernel
# gives a pid that is free again to the next process anyone starts, and
# pids here wrap within minutes when tests run side by side.
started_at() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # After the name in parentheses, which may hold blanks: the state, then
    # on to the start time, the 22nd field of all.
    read -r -a stat <<<"${stat##*) }"
    echo "${stat[19]}"
}

# track PID: stop this process too in stop_started.
track() { DISPLAY_PIDS+=("$1:$(started_at "$1")"); }

# stop_started: stops every tracked process that still runs (X servers
# last, as they were started first: a server that goes under a running
# client breaks its connection) and removes the private folder. A process
# that ended long ago has left its pid to another, perhaps another test's,
# which is not ours to stop. A process still there 10 s (scaled) after
# SIGTERM gets SIGKILL: the cleanup after a failed check meets the
# processes that the failure is about, a program that ignores its quit or a
# host that waits for such a child, and must not wait for them until the
# run's time limit.
stop_started() {
    local i pid started
    for ((i = ${#DISPLAY_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${DISPLAY_PIDS[i]%%:*}
        started=${DISPLAY_PIDS[i]#*:}
        ours() { [ -n "$started" ] && [ "$(started_at "$pid")" = "$started" ]; }
        ours || continue
        # A process that a test stopped gets the signal once it goes on.
        kill "$pid" 2>/dev/null || true
        kill -CONT "$pid" 2>/dev/null || true
        if ! wait_until "$(scaled 10)" process_ended "$pid" && ours; then
            echo "stop_started: pid $pid ($(cat "/proc/$pid/cmdline" 2>/dev/null | tr '\0' ' ')) outlived SIGTERM; killed" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
    DISPLAY_PIDS=()
    [ -z "$DISPLAY_TMP" ] || rm -rf "$DISPLAY_TMP"
    DISPLAY_TMP=""
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# process_ended PID: PID, which need not be a child of this shell, no
# longer runs; a zombie counts, as whoever reaps it may take its time.
process_ended() {
    local state
    # The state follows the name in parentheses, which may hold blanks.
    state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ]
}

# scaled N: N stretched by SEALUME_TEST_TIME_FACTOR (whole number, default 1),
# for time limits that a sanitizer build needs more room for.
scaled() { echo $(( $1 * ${SEALUME_TEST_TIME_FACTOR:-1} )); }

# wait_until SECONDS COMMAND [ARGS...]: runs COMMAND every tenth of a second
# until it succeeds; returns 1 once SECONDS (whole) have passed without. The
# clock decides, not a count of tries, so a slow COMMAND gets no more time.
wait_until() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# start_display xvfb [Xvfb options...] | xorg CONF | xephyr [Xephyr options...]:
# starts a private X server on a free display and returns once it takes
# clients: it names its display only then (-displayfd). Exports DISPLAY
# (Xephyr shows its screens on the DISPLAY it was started on) and sets
# DISPLAY_PID; on failure prints the server's log and returns 1. Xvfb without
# options has one 1024x768 screen; Xorg runs as root and reads only CONF.
# No server resets: one that resets when its last client leaves refuses a
# client that arrives during the reset.
start_display() {
    local kind=$1 fdfile log server=()
    shift
    display_tmp
    fdfile=$(mktemp "$DISPLAY_TMP/$kind.XXXXXX")
    log=$fdfile.log
    case $kind in
    xvfb)
        [ $# -gt 0 ] || set -- -screen 0 1024x768x24
        server=(Xvfb "$@") ;;
    xephyr) server=(Xephyr "$@") ;;
    xorg)
        # Its own configuration folder, holding nothing, keeps the machine's
        # (/etc/X11/xorg.conf.d) out; Xorg takes a folder only with a file in it.
        mkdir -p "$DISPLAY_TMP/xorg.conf.d"
        echo "# nothing: only $1 counts" >"$DISPLAY_TMP/xorg.conf.d/empty.conf"
        server=(Xorg -config "$1" -configdir "$DISPLAY_TMP/xorg.conf.d" -logfile "$log.xorg" -novtswitch) ;;
    *) echo "start_display: no server kind '$kind'" >&2; return 1 ;;
    esac
    "${server[@]}" -displayfd 3 -nolisten tcp -noreset 3>"$fdfile" >"$log" 2>&1 &
    DISPLAY_PID=$!
    track "$DISPLAY_PID"
    # Named its display, or gone.
    server_settled() { [ -s "$fdfile" ] || ! kill -0 "$DISPLAY_PID" 2>/dev/null; }
    wait_until "$(scaled 20)" server_settled || true
    if [ ! -s "$fdfile" ]; then
        echo "${server[0]} did not start:" >&2
        if [ "$kind" = xorg ]; then grep -E '\(EE\)' "$log.xorg" >&2 || true; else cat "$log" >&2; fi
        return 1
    fi
    export DISPLAY=":$(head -n1 "$fdfile")"
}

# find_windows ARGS...: the windows `xdotool search ARGS` finds, one a line;
# returns as it does (1: none). A window that goes while xdotool walks the
# window tree stops it with an X error, and it prints nothing, however many
# others match: the search then runs again.
find_windows() {
    local output status
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        status=0
        output=$(xdotool search "$@" 2>&1) || status=$?
        [[ $output == *"X Error of failed request"* ]] || break
    done
    grep -E '^[0-9]+$' <<<"$output" || true
    return "$status"
}

# first_window PID SECONDS: prints the id of the first visible window of the
# process PID, waiting up to SECONDS; returns 1 if none came or PID ended.
first_window() {
    local window=""
    shown_or_gone() {
        window=$(find_windows --onlyvisible --pid "$1" | head -n1 || true)
        [ -n "$window" ] || ! kill -0 "$1" 2>/dev/null
    }
    wait_until "$2" shown_or_gone "$1" && [ -n "$window" ] && echo "$window"
}

# start_session_bus: a private D-Bus session bus for the programs started
# from then on, as a desktop session has one; the accessibility layer
# (AT-SPI) starts on it when first asked. Exports DBUS_SESSION_BUS_ADDRESS;
# sets SESSION_BUS_PID, its daemon.
start_session_bus() {
    local address
    { read -r address && read -r SESSION_BUS_PID; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        fail "dbus-daemon did not start a session bus"
    track "$SESSION_BUS_PID"
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# start_input LOG COMMAND...: starts COMMAND, which holds an input device of
# the desktop's and gives it input line by line, for give_input: it answers
# "ready" once it has the device, then "ok" or what went wrong for each
# line. Its messages go to LOG.
start_input() {
    local log=$1 reply=""
    shift
    coproc INPUT { exec "$@" 2>"$log"; }
    track "$INPUT_PID"
    read -r -t "$(scaled 10)" reply <&"${INPUT[0]}" || true
    [ "$reply" = ready ] || { echo "no input device: $reply $(cat "$log")" >&2; return 1; }
}

# give_input LINE: gives the desktop that input through start_input's
# program, and returns once it has taken it.
give_input() {
    local reply=""
    echo "$*" >&"${INPUT[1]}"
    read -r -t "$(scaled 10)" reply <&"${INPUT[0]}" || true
    [ "$reply" = ok ] || { echo "the desktop did not take the input '$*': $reply" >&2; return 1; }
}
