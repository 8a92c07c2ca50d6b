# Input ends full-screen mode promptly however long a frame takes. At
# 1280x720 a frame that Mesa's llvmpipe renders on one thread takes a
# quarter of a second or more, so mouse motions pile up and keys and clicks
# arrive in the middle of frames.
# Real X input through xdotool against the real executable, whose frames are
# logged as they reach the screen (libsealume-framecount.so, preloaded):
# - continuous motion ends the saver within one frame + 0.7 s;
# - twelve moves end it, spaced closer or wider than a frame, once the frame
#   in progress at the twelfth has finished; eleven never do;
# - a key press or a click ends the process once the frame that was being
#   drawn when it came has finished, in every one of several tries from the
#   start of a frame to near its end: it never waits for a second frame
#   (one sent in a frame's last 20 ms may reach the saver in the next).
# "One frame" is the median time between this run's own frames, so the limits
# follow the machine's load. Process exit itself (windows, OpenGL contexts,
# the driver's threads) takes about 0.1 s on an idle machine and several
# times that under load; it is allowed 1.5 s. Keys and clicks come from one
# xdotool that is already running, and the runs wait for the saver rather
# than polling, so that neither a starting process nor a polling loop adds to
# what is measured.
#
# Shared by the input test, which fails on a broken limit, and the benchmark,
# which prints the figures: source it after scripts/display.sh, define
# `check CONDITION MESSAGE` (CONDITION is evaluated; the test fails with
# MESSAGE, the benchmark reports it) and call input_runs.

# The wall-clock time in ms, without starting a process: while a frame is
# drawn the renderer keeps both cores busy, and a new process would wait.
now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}

# seconds MS: MS milliseconds as seconds, for sleep and nap.
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

# nap SECONDS: sleeps without starting a process (reads from a pipe that
# never has data).
nap() { read -r -t "$1" -u 9 _ || true; }

# $frames: the wall-clock times (ms) at which the running saver's frames
# reached the screen, one a line.
swap_count() { wc -l <"$frames"; }
# wait_swaps N: returns as soon as N frames have reached the screen. The
# loop starts no process, so it notices a frame within a few ms even while
# the renderer keeps the cores busy.
wait_swaps() {
    local lines deadline=$((${EPOCHREALTIME/[.,]/} + $(scaled 60) * 1000000))
    while mapfile -t lines <"$frames" && [ "${#lines[@]}" -lt "$1" ]; do
        kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
        [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ] || fail "the saver drew fewer than $1 frames in $(scaled 60) s"
        nap 0.002
    done
}

# start_saver: starts `Sealume.scr /s` with the pointer parked at the
# screen's corner and waits for six frames; sets $frame, the median time
# between the last four in ms (the first come close together, as the window
# is exposed).
start_saver() {
    xdotool mousemove 5 5
    : >"$frames"
    # The runs are about frames slower than the input comes. llvmpipe
    # renders on as many threads as the machine has cores, and with many
    # cores a frame takes less time than twelve moves do; on one thread it
    # takes as long as on a slow graphics chip, whatever the machine.
    LD_PRELOAD=$shim LP_NUM_THREADS=1 SEALUME_FRAMETIMES_FILE=$frames "$scr" /s >/dev/null 2>"$DISPLAY_TMP/saver.log" &
    saver=$!
    track "$saver"
    wait_swaps 6
    frame=$(awk 'NR > 2 { print $1 - prev } { prev = $1 }' "$frames" | sort -n | sed -n 2p)
}

# await_exit LIMIT-MS: waits until LIMIT-MS after $start at most, then sets
# EXITED (0/1) and ELAPSED (ms since $start); stops a saver still running.
# The shell waits for the saver itself, so EXIT_AT is the moment it ended;
# a watchdog stops it at the limit.
await_exit() {
    local deadline=$((start + $1)) left watchdog=""
    EXITED=1
    if kill -0 "$saver" 2>/dev/null; then
        left=$((deadline - $(now_ms)))
        [ "$left" -gt 0 ] || left=0
        (
            sleep "$(seconds "$left")"
            kill "$saver" 2>/dev/null || exit 0
            sleep 5
            kill -KILL "$saver" 2>/dev/null || true
        ) &
        watchdog=$!
    fi
    EXIT_CODE=0
    wait "$saver" || EXIT_CODE=$?
    EXIT_AT=$(now_ms)
    if [ -n "$watchdog" ]; then
        kill "$watchdog" 2>/dev/null || true
        wait "$watchdog" 2>/dev/null || true
        [ "$EXIT_AT" -lt "$deadline" ] || EXITED=0
    fi
    ELAPSED=$((EXIT_AT - start))
    if [ "$EXITED" = 1 ] && [ "$EXIT_CODE" != 0 ]; then
        fail "the saver ended with exit code $EXIT_CODE"
    fi
}

outcome() { [ "$EXITED" = 1 ] && echo "exit after" || echo "still running after"; }

# frames_after T: sets AFTER, the frames that reached the screen after the
# time T (ms); FIRST_AFTER, the first of them, and LAST_BEFORE, the last
# frame up to T (each T when there is none); and TAIL_MS, from FIRST_AFTER
# to the exit.
frames_after() {
    read -r AFTER FIRST_AFTER LAST_BEFORE < <(awk -v t="$1" '
        $1 > t { if (!n++) first = $1 }
        $1 <= t { last = $1 }
        END { print n + 0, (n ? first : t), (last != "" ? last : t) }' "$frames")
    TAIL_MS=$((EXIT_AT - FIRST_AFTER))
}

# moves COUNT SPACING: COUNT pointer moves to distinct places, SPACING
# seconds apart, in one xdotool run.
moves() {
    local count=$1 spacing=$2 i args=()
    for i in $(seq 1 "$count"); do
        args+=(mousemove $((100 + i * 9)) $((80 + i * 5)))
        [ "$i" -lt "$count" ] && args+=(sleep "$spacing")
    done
    xdotool "${args[@]}"
}

# input_runs PATH/TO/Sealume.scr PATH/TO/libsealume-framecount.so: every
# run above, on a private 1280x720 Xvfb.
input_runs() {
    scr=$1
    shim=$2
    start_display xvfb -screen 0 1280x720x24 || fail "no X server"
    frames=$DISPLAY_TMP/frames.log
    mkfifo "$DISPLAY_TMP/nap"
    exec 9<>"$DISPLAY_TMP/nap"

    echo "== continuous motion, a move every 20 ms"
    for run in 1 2 3; do
        start_saver
        # Frames vary by half under load; exit itself as above.
        limit=$((frame * 3 / 2 + $(scaled 700) + $(scaled 1500)))
        start=$(now_ms)
        moves 300 0.02 &
        mover=$!
        track "$mover"
        await_exit $((limit + 3000))
        # The moves come from an xdotool under the background shell: stop it
        # too, or its remaining moves would end the next run's saver.
        pkill -P "$mover" 2>/dev/null || true
        kill "$mover" 2>/dev/null || true
        wait "$mover" 2>/dev/null || true
        frames_after "$start"
        echo "continuous motion: $(outcome) $ELAPSED ms, $AFTER frame(s) finished meanwhile (frame $frame ms, limit $limit ms)"
        check '[ "$EXITED" = 1 ] && [ "$ELAPSED" -le "$limit" ]' "continuous motion did not end the saver within $limit ms"
        # The frame in progress at the first move, those that begin while
        # the other eleven come 20 ms apart (none once a frame outlasts
        # them), and the one in progress when the twelfth came.
        check '[ "$AFTER" -le $((2 + 11 * 20 / frame)) ]' "continuous motion let $AFTER frames finish"
    done

    echo "== spaced moves"
    # count, seconds between moves, whether they end the saver
    while read -r count spacing ends; do
        start_saver
        moves "$count" "$spacing"
        start=$(now_ms)
        if [ "$ends" = yes ]; then
            await_exit $((frame * 3 + 3000))
            frames_after "$start"
            echo "$count moves $spacing s apart: $(outcome) $ELAPSED ms from the last; $AFTER frame(s) finished after it, exit $TAIL_MS ms after that (frame $frame ms)"
            check '[ "$EXITED" = 1 ] && [ "$AFTER" -le 1 ]' "$count moves $spacing s apart did not end the saver after the frame in progress"
            check '[ "$TAIL_MS" -le "$(scaled 1500)" ]' "exit came $TAIL_MS ms after the frame in progress"
        else
            # Whatever was queued has been handled two frames later.
            wait_swaps $(($(swap_count) + 2))
            await_exit 0
            echo "$count moves $spacing s apart: $(outcome) $ELAPSED ms from the last"
            check '[ "$EXITED" = 0 ]' "$count moves $spacing s apart ended the saver"
        fi
    done < <(printf '%s\n' "12 0.15 yes" "12 0.02 yes" "12 0.8 yes" "11 0.15 no" "11 0.02 no")

    echo "== key and click latency, each at another point of a frame"
    # One xdotool, started once and fed a command a line: it sends each input the
    # moment the line is written, where a new xdotool would first have to start
    # up on cores that the renderer keeps busy. Real-time priority (as root) lets
    # it run at once, as a keyboard's events would.
    mkfifo "$DISPLAY_TMP/inject"
    injector=(xdotool -)
    chrt -f 1 true 2>/dev/null && injector=(chrt -f 1 xdotool -)
    "${injector[@]}" <"$DISPLAY_TMP/inject" >/dev/null 2>&1 &
    track $!
    exec 7>"$DISPLAY_TMP/inject"

    worst_tail=0
    worst_over=-100000
    tries=0
    for input in "key a" "click 1" "key Escape" "click 3" "key a" "click 1" "key a" "click 1"; do
        start_saver
        # From the very start of a frame (the input then waits for all of it)
        # to seven eighths of the way in.
        wait_swaps $(($(swap_count) + 1))
        nap "$(seconds $((frame * tries / 8)))"
        tries=$((tries + 1))
        start=$(now_ms)
        echo "$input" >&7
        await_exit $((frame * 3 + 3000))
        # The frame that was being drawn when the input came may finish; then
        # the process ends, with no second frame.
        frames_after "$start"
        # An input takes a few ms to reach the saver: the X server, then the
        # saver's event thread, both on cores the renderer keeps busy. Sent in a
        # frame's last few ms, it may arrive after the next frame has begun, and
        # that one is then the frame in progress.
        late=""
        if [ "$AFTER" -ge 2 ] && [ $((FIRST_AFTER - start)) -lt "$(scaled 20)" ]; then
            late=" (sent $((FIRST_AFTER - start)) ms before a frame reached the screen, so the next one was in progress)"
            frames_after "$FIRST_AFTER"
        fi
        # The frame in progress: from the last one before the input to the
        # first after it; none when no frame finished.
        in_progress=0
        [ "$AFTER" = 0 ] || in_progress=$((FIRST_AFTER - LAST_BEFORE))
        over=$((ELAPSED - in_progress))
        echo "$input: $(outcome) $ELAPSED ms; $AFTER frame(s) finished after it (the one in progress took $in_progress ms), exit $TAIL_MS ms after that: one frame $(printf "%+d" "$over") ms$late"
        check '[ "$EXITED" = 1 ] && [ "$AFTER" -le 1 ]' "$input waited for $AFTER frames"
        check '[ "$TAIL_MS" -le "$(scaled 1500)" ]' "$input: exit came $TAIL_MS ms after the frame in progress"
        if [ "$TAIL_MS" -gt "$worst_tail" ]; then worst_tail=$TAIL_MS; fi
        if [ "$over" -gt "$worst_over" ]; then worst_over=$over; fi
    done
    echo "key or click to exit: at most one frame $(printf "%+d" "$worst_over") ms; exit at most $worst_tail ms after the frame in progress"
}
