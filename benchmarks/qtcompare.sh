#!/usr/bin/env bash
# The cost of a frame of two builds side by side, such as one built with
# Qt 5 and one with Qt 6: `sealume-viewbench --view` of each build in turn,
# in one Xvfb, so that the same Mesa draws both, ROUNDS times, the order
# swapped every round, so that a load that comes and goes on the machine
# falls on both alike. A frame's cost is the CPU time the process takes for
# it, every thread's: llvmpipe draws in threads of the process, and this
# measure, unlike frames per second, is not capped by the view's 25 ms
# timer. Prints every run, each build's median, and the second build's cost
# over the first's: the median of the rounds' ratios. Builds nothing.
# usage: benchmarks/qtcompare.sh BUILD-DIR-A BUILD-DIR-B [ROUNDS [WxH [SECONDS]]]
#        (defaults: 7 rounds, 1280x720, 5 s a run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n 's/^# usage: //p; s/^#        //p' "$0" >&2; exit 2; }
builds=()
for dir in "$1" "$2"; do
    [ -x "$dir/benchmarks/sealume-viewbench" ] || { echo "no $dir/benchmarks/sealume-viewbench: build it first" >&2; exit 2; }
    builds+=("$(cd "$dir" && pwd)")
done
rounds=${3:-7}
size=${4:-1280x720}
seconds=${5:-5}
source "$root/scripts/display.sh"
trap stop_started EXIT
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
start_display xvfb -screen 0 1920x1080x24 || fail "no X server"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$DISPLAY_TMP}

# median NUMBER...: the middle one (of an odd count).
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }

echo "== the view at $size, $seconds s a run, $rounds rounds, the two builds in turn:"
for i in 0 1; do echo "   build $((i + 1)): ${builds[$i]}"; done
costs=("" "")
ratios=()
drawn=("" "")
for round in $(seq 1 "$rounds"); do
    order="0 1"
    [ $((round % 2)) = 0 ] && order="1 0"
    cost=(0 0)
    for i in $order; do
        out=$("${builds[$i]}/benchmarks/sealume-viewbench" --view --size "$size" --seconds "$seconds" --rounds 1)
        line=$(grep '^view at ' <<<"$out") || fail "build $((i + 1)) measured nothing: $out"
        drawn[$i]=$(sed -n 's/^drawn by: //p' <<<"$out")
        cost[$i]=$(sed -n 's/.*, \([0-9.]*\) ms of CPU a frame$/\1/p' <<<"$line")
        costs[$i]+=" ${cost[$i]}"
        echo "round $round, build $((i + 1)): ${line#view at $size: }"
    done
    ratios+=("$(awk -v a="${cost[0]}" -v b="${cost[1]}" 'BEGIN { printf "%.3f", b / a }')")
done
for i in 0 1; do
    # shellcheck disable=SC2086
    echo "build $((i + 1)) (${drawn[$i]}): median $(median ${costs[$i]}) ms of CPU a frame"
done
[ "${drawn[0]#*; }" = "${drawn[1]#*; }" ] || echo "NOTE: the two builds were not drawn by the same OpenGL"
echo "build 2 / build 1, the cost of a frame: $(median "${ratios[@]}") (rounds: ${ratios[*]})"
