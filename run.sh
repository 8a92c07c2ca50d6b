#!/usr/bin/env bash
# Builds Sealume and starts `Sealume.scr ARGS` on your display. Without a
# display it runs the mode for a few seconds in a private Xvfb and saves a
# screenshot to sealume-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Sealume >/dev/null

if [ -n "${DISPLAY:-}" ]; then
    exec build/Sealume.scr "$@"
fi

fdfile=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x720x24 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
saver=""
cleanup() {
    [ -n "$saver" ] && kill "$saver" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$fdfile"
}
trap cleanup EXIT
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
[ -s "$fdfile" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"

echo "No display: running 'Sealume.scr $*' for a few seconds in a private Xvfb ($DISPLAY)."
build/Sealume.scr "$@" &
saver=$!
sleep 5
if kill -0 "$saver" 2>/dev/null; then
    import -window root sealume-screenshot.png
    echo "Screenshot saved to $(pwd)/sealume-screenshot.png"
else
    status=0
    wait "$saver" || status=$?
    saver=""
    echo "Sealume.scr ended by itself with exit code $status before the screenshot."
fi
