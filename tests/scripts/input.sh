#!/usr/bin/env bash
# Input ends full-screen mode promptly however long a frame takes: the runs
# of scripts/inputruns.sh, each limit a failure.
# usage: input.sh PATH/TO/Sealume.scr PATH/TO/libsealume-framecount.so
source "$(dirname "$0")/testlib.sh"
source "$(dirname "$0")/../../scripts/inputruns.sh"
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$TEST_TMP}
# The shim that logs the frames is loaded ahead of a sanitizer runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

check() { eval "$1" || fail "$2"; }
input_runs "$1" "$2"
echo PASS
