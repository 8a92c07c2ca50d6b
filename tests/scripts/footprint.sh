#!/usr/bin/env bash
# Sealume keeps no settings, writes no files and opens no network
# connection, in each of its modes, as a user runs them: with a home folder
# and a runtime folder of its own and a session bus, as a desktop session
# has (without one, D-Bus would start a bus itself and note it in the home
# folder). Once the view draws, no socket of the program is a network one
# (TCP, UDP or raw, over IPv4 or IPv6); after the mode has ended, both
# folders are as empty as before.
# usage: footprint.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"
exe=$1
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

# leaves_no_trace WHAT ARGS...: runs Sealume.scr ARGS in fresh folders,
# waits for its view to draw, checks its sockets, ends it as WHAT says
# (escape: the Escape key; host: its host window goes) and checks the
# folders.
leaves_no_trace() {
    local what=$1 home=$TEST_TMP/home runtime=$TEST_TMP/runtime pid window sockets written
    shift
    rm -rf "$home" "$runtime"
    mkdir -m 700 "$home" "$runtime"
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        HOME="$home" XDG_RUNTIME_DIR="$runtime" "$exe" "$@" >"$TEST_TMP/out.log" 2>&1 &
    pid=$!
    track "$pid"
    window=$(first_window "$pid" "$(scaled 20)") || fail "'$*' shows no window: $(cat "$TEST_TMP/out.log")"
    frames_drawn "$window" 2 || fail "'$*' draws no moving sea"
    sockets=$(network_sockets "$pid")
    [ -z "$sockets" ] || fail "'$*' holds network sockets: $sockets"
    case $what in
    escape) xdotool windowfocus --sync "$window" key Escape ;;
    host) kill "$HOST_PID" ;;
    esac
    wait_for_exit "$pid" "$(scaled 10)" || fail "'$*' did not end"
    [ "$EXIT_CODE" = 0 ] || fail "'$*' ended with exit code $EXIT_CODE"
    written=$(find "$home" "$runtime" -mindepth 1)
    [ -z "$written" ] || fail "'$*' left files behind: $written"
    echo "ok: '$*' opens no network connection and leaves its home and runtime folders empty"
}

leaves_no_trace escape /s
start_host 320x240
leaves_no_trace host /p "$HOST"
leaves_no_trace escape
echo PASS
