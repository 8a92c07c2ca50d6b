#!/usr/bin/env bash
# Remakes the README's pictures from the still renderer: docs/images/still.png,
# the full-screen saver as it stands a few seconds after it starts, and
# docs/images/loop.webp, its first seconds as an animated WebP. Builds
# sealume-render first. The same source and Mesa give the same bytes again.
#
# usage: tools/readme-images.sh [BUILD_DIR]   (default: build; configured
#        here when it is not yet)
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-$source/build}

# The still: what a 1280x720 screen shows five seconds after the saver
# starts, as run.sh's screenshot does.
still_size=1280x720
still_ms=5000
# The loop: the saver's first four seconds at 12.5 frames a second, small
# enough for a README to load at once; as WebP it takes a sixth of the bytes
# of the same loop as a GIF.
loop_size=640x360
loop_ms=4000
frame_ms=80
loop_quality=75

# sealume-render takes the animation time, which runs at 0.5 a second
# (WaterPass::timeFromMilliseconds).
animation_time() { awk -v ms="$1" 'BEGIN { printf "%.4f", ms * 0.0005 }'; }

[ -f "$build/CMakeCache.txt" ] || cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target sealume-render -j"$(nproc)" >/dev/null
render=$build/tools/sealume-render

# A private server with Mesa's software OpenGL draws the same pixels on any
# machine's graphics.
source "$source/scripts/display.sh"
trap stop_started EXIT
start_display xvfb || fail "no X server to draw in"
export LIBGL_ALWAYS_SOFTWARE=1
work=$DISPLAY_TMP
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

"$render" --size "$still_size" --time "$(animation_time "$still_ms")" --out "$work/still.png"
for ((ms = 0; ms < loop_ms; ms += frame_ms)); do
    "$render" --size "$loop_size" --time "$(animation_time "$ms")" --out "$work/frame-$(printf %05d "$ms").png"
done
# -delay counts hundredths of a second.
convert -delay $((frame_ms / 10)) -loop 0 "$work"/frame-*.png -quality "$loop_quality" "$work/loop.webp"

images=$source/docs/images
mkdir -p "$images"
mv "$work/still.png" "$work/loop.webp" "$images/"
echo "wrote $images/still.png and $images/loop.webp"
