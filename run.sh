#!/usr/bin/env bash
# Builds Sealume and starts `Sealume.scr ARGS` on your display. Without a
# display it runs the mode for a few seconds in a private Xvfb and saves a
# screenshot to sealume-screenshot.png.
# SEALUME_BUILD_DIR (default build) and SEALUME_SCREENSHOT (default
# sealume-screenshot.png) choose other places, relative to this directory.
set -euo pipefail
cd "$(dirname "$0")"

build=${SEALUME_BUILD_DIR:-build}
screenshot=${SEALUME_SCREENSHOT:-sealume-screenshot.png}
scripts/install-deps.sh run
# A build directory that exists keeps the build type it was made with.
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" >/dev/null
else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target Sealume >/dev/null

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/Sealume.scr" "$@"
fi

fdfile=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x720x24 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
saver=""
# The saver goes first and is waited for: an X server that goes away under a
# running client makes it report a broken connection.
cleanup() {
    if [ -n "$saver" ]; then
        kill "$saver" 2>/dev/null || true
        wait "$saver" 2>/dev/null || true
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$fdfile"
}
trap cleanup EXIT
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
[ -s "$fdfile" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"

echo "No display: running 'Sealume.scr $*' for a few seconds in a private Xvfb ($DISPLAY)."
"$build/Sealume.scr" "$@" &
saver=$!
sleep 5
if kill -0 "$saver" 2>/dev/null; then
    import -window root "$screenshot"
    echo "Screenshot saved to $(realpath "$screenshot")"
else
    status=0
    wait "$saver" || status=$?
    saver=""
    echo "Sealume.scr ended by itself with exit code $status before the screenshot."
fi
