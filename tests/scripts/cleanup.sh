#!/usr/bin/env bash
# The cleanup every test and tool ends with (stop_started of
# scripts/display.sh): it stops the processes it was told of that still
# run, and leaves alone a process that has since been given the pid of one
# that ended, as another test's may be. The kernel is made to give that pid
# (ns_last_pid), which only root may do.
# usage: cleanup.sh
source "$(dirname "$0")/testlib.sh"
[ -w /proc/sys/kernel/ns_last_pid ] || { echo "SKIP: cannot choose the next pid (needs root)"; exit 77; }
# The other process is not tracked: that is the point. Once stopped here,
# it is forgotten, as the shell may reap it and its pid be anyone's.
other=""
trap '[ -z "$other" ] || kill "$other" 2>/dev/null || true; test_cleanup' EXIT

# Tracked and still running: stopped.
sleep 300 &
running=$!
track "$running"

# Tracked, ended and reaped; then another process gets its pid. Another
# process on the machine may start in between and take it: try again.
for _ in $(seq 1 20); do
    sleep 300 &
    ended=$!
    track "$ended"
    kill "$ended"
    wait "$ended" 2>/dev/null || true
    # A pid comes round again only after the others have been given out,
    # never within the clock tick (10 ms) in which its process started,
    # which is all that tells two processes of one pid apart.
    sleep 0.05
    echo $((ended - 1)) >/proc/sys/kernel/ns_last_pid
    setsid sleep 300 &
    other=$!
    [ "$other" = "$ended" ] && break
    kill "$other"
    other=""
done
[ -n "$other" ] || fail "the kernel gave no process the pid $ended again"
echo "ok: pid $ended, tracked and ended, now names another process"

stop_started
process_ended "$running" || fail "stop_started left the tracked process $running running"
echo "ok: the tracked process that ran is stopped"
kill -0 "$other" 2>/dev/null || fail "stop_started stopped process $other, which only has the pid of a tracked one that ended"
kill "$other"
other=""
echo "ok: the process that was given an ended one's pid runs on"
echo PASS
