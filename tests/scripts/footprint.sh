#!/usr/bin/env bash
# Sealume keeps no settings, reads and writes no files of its own and opens
# no network connection, in each of its modes, as a user runs them: with a
# home folder and a runtime folder of its own and a session bus, as a
# desktop session has (without one, D-Bus would start a bus itself and note
# it in the home folder). Once the view draws, no socket of the program is a
# network one (TCP, UDP or raw, over IPv4 or IPv6); after the mode has
# ended, both folders are as empty as before; and from its start to its end
# it looked up no file named after it there or under /etc (strace), where
# settings it kept would lie, whether or not they exist.
# usage: footprint.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"
exe=$1
command -v strace >/dev/null || fail "strace is not installed (scripts/install-deps.sh test installs it)"
start_xvfb -screen 0 640x480x24
start_session_bus
export LIBGL_ALWAYS_SOFTWARE=1

# network_sockets PID: the network sockets that PID holds, as the kernel's
# tables list them.
network_sockets() {
    local inode
    for inode in $(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n'); do
        awk -v inode="$inode" 'FNR > 1 && $10 == inode { print FILENAME ": " $0 }' \
            /proc/net/tcp /proc/net/tcp6 /proc/net/udp /proc/net/udp6 /proc/net/raw /proc/net/raw6
    done
}

# own_files LOG HOME RUNTIME: the paths below HOME, RUNTIME or /etc that
# strace's LOG shows looked up and that bear the program's name (the
# folders' own paths may hold it: they lie in the test's folder).
own_files() {
    grep -o '"[^"]*"' "$1" | tr -d '"' | sort -u | while read -r path; do
        for root in "$2" "$3" /etc; do
            [[ $path == "$root"/* ]] || continue
            grep -qi sealume <<<"${path#"$root"/}" && echo "$path"
        done
    done
}

# leaves_no_trace WHAT ARGS...: runs Sealume.scr ARGS in fresh folders,
# under strace, waits for its view to draw, checks its sockets, ends it as
# WHAT says (escape: the Escape key; host: its host window goes) and checks
# the folders and the files it looked up.
leaves_no_trace() {
    local what=$1 home=$TEST_TMP/home runtime=$TEST_TMP/runtime tracer pid window sockets written own
    shift
    rm -rf "$home" "$runtime"
    mkdir -m 700 "$home" "$runtime"
    # strace ends with the program's exit status. LeakSanitizer cannot stop
    # the threads of a traced program and fails it at exit; the other tests
    # check these modes for leaks.
    strace -f -qq --seccomp-bpf -s 4096 -e trace=%file -o "$TEST_TMP/files.log" \
        env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_DIRS \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" HOME="$home" XDG_RUNTIME_DIR="$runtime" "$exe" "$@" >"$TEST_TMP/out.log" 2>&1 &
    tracer=$!
    track "$tracer"
    wait_until "$(scaled 10)" pgrep -P "$tracer" >/dev/null || fail "'$*' did not start under strace: $(cat "$TEST_TMP/out.log")"
    pid=$(pgrep -P "$tracer" | head -n1)
    window=$(first_window "$pid" "$(scaled 20)") || fail "'$*' shows no window: $(cat "$TEST_TMP/out.log")"
    frames_drawn "$window" 2 || fail "'$*' draws no moving sea"
    sockets=$(network_sockets "$pid")
    [ -z "$sockets" ] || fail "'$*' holds network sockets: $sockets"
    case $what in
    escape) xdotool windowfocus --sync "$window" key Escape ;;
    host) kill "$HOST_PID" ;;
    esac
    wait_for_exit "$tracer" "$(scaled 10)" || fail "'$*' did not end"
    [ "$EXIT_CODE" = 0 ] || fail "'$*' ended with exit code $EXIT_CODE"
    written=$(find "$home" "$runtime" -mindepth 1)
    [ -z "$written" ] || fail "'$*' left files behind: $written"
    own=$(own_files "$TEST_TMP/files.log" "$home" "$runtime")
    [ -z "$own" ] || fail "'$*' looked for files of its own: $own"
    echo "ok: '$*' opens no network connection, looks for no file of its own and leaves its home and runtime folders empty"
}

leaves_no_trace escape /s
start_host 320x240
leaves_no_trace host /p "$HOST"
leaves_no_trace escape
echo PASS
