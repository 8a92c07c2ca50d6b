#!/usr/bin/env bash
# ./run.sh without a display: it runs the saver in a private Xvfb, takes a
# screenshot and stops everything quietly, the saver before the X server.
# usage: runsh.sh SOURCE-DIR BUILD-DIR
source "$(dirname "$0")/testlib.sh"
source_dir=$1
build_dir=$2
shot=$TEST_TMP/shot.png
out=$TEST_TMP/run.out

status=0
env -u DISPLAY SEALUME_BUILD_DIR="$build_dir" SEALUME_SCREENSHOT="$shot" \
    bash "$source_dir/run.sh" /s >"$out" 2>&1 || status=$?
cat "$out"
[ "$status" = 0 ] || fail "run.sh ended with exit code $status"
grep -q '^Screenshot saved to ' "$out" || fail "run.sh saved no screenshot"
[ "$(identify -format '%wx%h' "$shot")" = 1280x720 ] || fail "the screenshot is not 1280x720"
shows_sea "$shot" || fail "the screenshot shows no sea: $(sea_figures)"
# Anything about the X connection means the server went before the saver.
if grep -Ei 'X11 connection|XIO|I/O error|X Error|xcb' "$out" >&2; then
    fail "run.sh printed X connection errors"
fi
echo PASS
