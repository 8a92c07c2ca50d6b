#!/usr/bin/env bash
# Prints Sealume's performance figures in one run, each on its own Xvfb:
# the product fragment stage against the reference one, per frame and for
# the first frame with the stage compiled afresh, how true both stages'
# pictures are to the double-precision model, the view against a bare draw,
# click-to-exit latency of full-screen mode, input against slow frames at
# 1280x720, the cost of more screens, and on Wayland, of a second output.
# usage: benchmarks/bench.sh [BUILD-DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/display.sh"
source "$root/scripts/inputruns.sh"
trap stop_started EXIT
export LIBGL_ALWAYS_SOFTWARE=1

start_display xvfb -screen 0 1920x1080x24 || fail "no X server"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$DISPLAY_TMP}
echo "== fragment stage: product against reference, frame by frame, iTime 3; 5 runs of 31 frames"
echo "   each, as a run's ratio moves by a tenth when other machines share the host"
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
for size in 640x360 1280x720; do
    ratios=()
    for run in 1 2 3 4 5; do
        ratios+=($("$build/tools/sealume-render" --size "$size" --time 3 --frames 31 \
            --compare-fragment "$root/tests/reference/fragment.glsl" | tee "$DISPLAY_TMP/compare.txt" |
            sed -n 's/^ratio of medians.*: //p'))
    done
    grep -v '^ratio' "$DISPLAY_TMP/compare.txt" | sed 's/^/  last run: /'
    echo "$size: product / reference $(median "${ratios[@]}") (runs: ${ratios[*]})"
done

echo "== first frame with Mesa's shader cache off (a first run, or a new account): from the start of"
echo "   sealume-render to its exit after one frame, compiling the stage included; 5 runs of each"
echo "   stage, alternately, in ms; at the size of a preview pane, of a small window and of a screen"
for size in 152x112 640x360 1280x720; do
    product=()
    reference=()
    for run in 1 2 3 4 5; do
        for stage in product reference; do
            args=(--size "$size" --time 3 --frames 1)
            [ "$stage" = reference ] && args+=(--fragment "$root/tests/reference/fragment.glsl")
            start=$(date +%s%N)
            MESA_SHADER_CACHE_DISABLE=true "$build/tools/sealume-render" "${args[@]}" >/dev/null
            end=$(date +%s%N)
            if [ "$stage" = product ]; then
                product+=($(( (end - start) / 1000000 )))
            else
                reference+=($(( (end - start) / 1000000 )))
            fi
        done
    done
    echo "$size: product $(median "${product[@]}") ms (runs: ${product[*]}), reference $(median "${reference[@]}") ms (runs: ${reference[*]})"
done

echo "== the picture: pixels within 2/255 of the double model, product and reference stage"
echo "   (the rule: product at least 99.5% and no more than 0.1 points below the reference;"
echo "   the product's agreement with the reference within 1/255 is a report only)"
"$build/tests/tst_shaderequivalence" trueToTheModel 2>&1 \
    | sed -n -e 's/^QINFO *: tst_ShaderEquivalence::trueToTheModel([^)]*) /  /p' -e '/^FAIL/p' \
    || echo "  the product stage breaks the rule"

echo "== the view against a bare draw through the same steps"
"$build/benchmarks/sealume-viewbench" --size 640x360 --seconds 5 --rounds 2

echo "== click-to-exit latency of full-screen mode (xdotool click to process exit)"
for size in 640x360 1280x720; do
    start_display xvfb -screen 0 "${size}x24" || fail "no X server"
    times=()
    for run in 1 2 3 4 5; do
        "$build/Sealume.scr" /s >/dev/null 2>&1 &
        saver=$!
        track "$saver"
        first_window "$saver" 10 >/dev/null || fail "no full-screen window at $size"
        sleep 1.5  # past the first frames, into the steady animation
        start=$(date +%s%N)
        xdotool click 1
        wait "$saver" || true
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000000 )))
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
    echo "$size: click to exit in ms, 5 runs sorted: $sorted(median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) ms)"
    "$build/tools/sealume-render" --size "$size" --time 3 --frames 5 | sed 's/^/  one frame: /'
done

echo "== input against slow frames at 1280x720: motion, spaced moves, key and click (frames logged as they reach the screen)"
# A limit the test holds is only reported here.
check() { eval "$1" || echo "  (the input test would fail: $2)"; }
input_runs "$build/Sealume.scr" "$build/benchmarks/libsealume-framecount.so"

echo "== more screens: one full-screen view per screen, all on one thread"
for screens in 1 2 3; do
    args=(-extension RANDR +xinerama)
    for i in $(seq 0 $((screens - 1))); do args+=(-screen "$i" 640x360x24); done
    start_display xvfb "${args[@]}" || fail "no X server"
    "$build/benchmarks/sealume-viewbench" --screens --seconds 6 | tail -n1
done

echo "== Wayland (sway, headless): frames per second of each output's view, with one output and"
echo "   with two side by side, 160x100 each, so small that the frames cost little and what the views"
echo "   wait for shows (the 25 ms timer allows 40); swaps counted over the 10 s after the first frame's 3 s"
source "$root/scripts/user.sh"
source "$root/scripts/sway.sh"
stop_started
for outputs in "160x100+0+0" "160x100+0+0 160x100+160+0"; do
    # shellcheck disable=SC2086
    start_sway $outputs || fail "no sway"
    times=$DISPLAY_TMP/swaps
    env -u QT_QPA_PLATFORM SEALUME_FRAMETIMES_FILE="$times" LD_PRELOAD="$build/benchmarks/libsealume-framecount.so" \
        "$build/Sealume.scr" /s 2>/dev/null &
    saver=$!
    track "$saver"
    wait_until 20 test -s "$times" || fail "no frame on Wayland"
    sleep 13
    kill -TERM "$saver"
    wait "$saver" || true
    awk -v outputs="$(wc -w <<<"$outputs")" 'NR == 1 { first = $1 }
        $1 >= first + 3000 && $1 < first + 13000 { swaps++ }
        END { printf "%d output(s): %.1f frames per second on each\n", outputs, swaps / 10 / outputs }' "$times"
    stop_started
done

echo "== resting on Wayland (weston, headless, 640x400, asleep after 10 s without input): frames and"
echo "   CPU time per second of the saver while weston is awake (3 to 8 s after the start) and once it"
echo "   sleeps and asks for no frames (15 to 25 s)"
display_tmp
mkdir -m 700 "$DISPLAY_TMP/weston" "$DISPLAY_TMP/client"
XDG_RUNTIME_DIR=$DISPLAY_TMP/weston weston --backend=headless-backend.so --use-pixman --width=640 --height=400 \
    --socket=wayland-1 --idle-time=10 >"$DISPLAY_TMP/weston.log" 2>&1 &
track $!
wait_until 10 test -S "$DISPLAY_TMP/weston/wayland-1" || fail "weston did not start"
started=$SECONDS
times=$DISPLAY_TMP/swaps
env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$DISPLAY_TMP/weston/wayland-1" XDG_RUNTIME_DIR="$DISPLAY_TMP/client" \
    SEALUME_FRAMETIMES_FILE="$times" LD_PRELOAD="$build/benchmarks/libsealume-framecount.so" \
    "$build/Sealume.scr" /s 2>/dev/null &
saver=$!
track "$saver"
# cpu_ticks: the saver's CPU time so far, in clock ticks.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$saver/stat"; }
# rest_figures FROM TO: frames and CPU time per second between FROM and TO
# seconds after weston's start.
rest_figures() {
    local ticks frames
    sleep $(($1 - (SECONDS - started)))
    ticks=$(cpu_ticks)
    frames=$(wc -l <"$times" 2>/dev/null || echo 0)
    sleep $(($2 - $1))
    awk -v frames=$(($(wc -l <"$times") - frames)) -v ticks=$(($(cpu_ticks) - ticks)) -v hz="$(getconf CLK_TCK)" -v span=$(($2 - $1)) \
        'BEGIN { printf "%.1f frames and %.3f s of CPU time per second\n", frames / span, ticks / hz / span }'
}
echo "awake: $(rest_figures 3 8)"
echo "asleep: $(rest_figures 15 25)"
kill -TERM "$saver"
wait "$saver" || true
stop_started
