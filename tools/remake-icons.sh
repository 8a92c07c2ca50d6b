#!/usr/bin/env bash
# Remakes the program icon from the water renderer: app/sealume.ico and
# app/icons/sealume-<size>.png. Needs an X display for OpenGL; starts a
# private Xvfb when DISPLAY is not set.
#
# usage: tools/remake-icons.sh [BUILD_DIR]   (default: build; run
#        cmake --build BUILD_DIR --target sealume-render sealume-make-icon first,
#        or cmake --build BUILD_DIR --target icon, which does both)
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$source/build}" && pwd)

# A wide strip of sea: dark straight below the camera, foam-flecked blue-grey
# on both flanks. The icon takes a square-ish piece of the left flank, where
# the wave crests catch the sky as white streaks, at twice the icon's size so
# that scaling down smooths it.
time=10
strip=2048x448
crop=519x448+380+0

source "$source/scripts/display.sh"
trap stop_started EXIT
[ -n "${DISPLAY:-}" ] || start_display xvfb || fail "no X server to draw in"
display_tmp
work=$DISPLAY_TMP

"$build/tools/sealume-render" --size "$strip" --time "$time" --out "$work/strip.png"
mkdir -p "$source/app/icons"
"$build/tools/sealume-make-icon" --crop "$crop" "$work/strip.png" "$source/app/sealume.ico" "$source/app/icons"
echo "wrote $source/app/sealume.ico and $source/app/icons/sealume-*.png"
