#!/usr/bin/env bash
# Builds Sealume and starts `Sealume.scr ARGS` on your display. Without a
# display it runs the mode for a few seconds in a private Xvfb and saves a
# screenshot to sealume-screenshot.png.
# SEALUME_BUILD_DIR (default build) and SEALUME_SCREENSHOT (default
# sealume-screenshot.png) choose other places, relative to this directory.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/display.sh

build=${SEALUME_BUILD_DIR:-build}
screenshot=${SEALUME_SCREENSHOT:-sealume-screenshot.png}
scripts/install-deps.sh run
# A build directory that exists keeps the build type it was made with, and
# its tests. A new one has none: what they need besides the program is
# installed by test.sh, which turns them on.
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" >/dev/null
else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target Sealume >/dev/null

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/Sealume.scr" "$@"
fi

trap stop_started EXIT
start_display xvfb -screen 0 1280x720x24 || fail "run.sh: no X server to run in"

echo "No display: running 'Sealume.scr $*' for a few seconds in a private Xvfb ($DISPLAY)."
"$build/Sealume.scr" "$@" &
saver=$!
track "$saver"
sleep 5
if kill -0 "$saver" 2>/dev/null; then
    import -window root "$screenshot"
    echo "Screenshot saved to $(realpath "$screenshot")"
else
    status=0
    wait "$saver" || status=$?
    echo "Sealume.scr ended by itself with exit code $status before the screenshot."
fi
