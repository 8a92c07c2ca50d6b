# Drives the real executable in settings mode: the dialog appears for the
# arguments that are no saver mode, is fixed in size, keeps its water view
# moving (also under the About box) and ends the program on Escape with 0.
# Usage: settings.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"

exe=$1
start_xvfb -screen 0 1280x1024x24

# fixed_size WINDOW: the window's minimum and maximum size hints agree.
fixed_size() {
    local hints min max
    hints=$(xwininfo -id "$1" -size)
    min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "window $1 is not fixed in size: min '$min', max '$max'"
    echo "$min"
}

# moving WINDOW: two grabs of the window a moment apart differ. A grab or
# comparison that fails fails the test; it is no sign of motion.
moving() {
    local i changed
    import -window "$1" "$TEST_TMP/first.png" || fail "cannot grab window $1"
    for i in $(seq 1 20); do
        sleep 0.1
        import -window "$1" "$TEST_TMP/second.png" || fail "cannot grab window $1"
        # compare exits with 1 when the images differ, 2 when it cannot compare.
        changed=$(compare -metric AE "$TEST_TMP/first.png" "$TEST_TMP/second.png" null: 2>&1) ||
            [ $? = 1 ] || fail "compare failed: $changed"
        [[ $changed =~ ^[0-9.e+]+$ ]] || fail "compare printed '$changed', not a pixel count"
        awk -v n="$changed" 'BEGIN { exit !(n > 0) }' && return 0
    done
    return 1
}

# press_escape WINDOW: a real key press on the focused window.
press_escape() {
    xdotool windowfocus --sync "$1"
    xdotool key Escape
}

# start_settings LABEL [ARGUMENT]: starts the program, waits for its
# settings dialog and checks that the dialog is fixed in size. Sets pid and id.
start_settings() {
    local label=$1
    shift
    "$exe" "$@" >"$TEST_TMP/out.log" 2>&1 &
    pid=$!
    track "$pid"
    id=$(wait_for_window Settings 20) || fail "$label: no window titled Settings"
    local size
    size=$(fixed_size "$id")
    echo "$label: Settings window $id, fixed at $size"
}

# With no argument: the full round through the About box.
start_settings "no argument"
moving "$id" || fail "the settings dialog's water view does not move"

# The About button sits at the right end of the button row, in the
# dialog's bottom-right corner.
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove --sync $((X + WIDTH - 45)) $((Y + HEIGHT - 24)) click 1
about=$(wait_for_window About 10) || fail "About... opened no About dialog"
size=$(fixed_size "$about")
echo "About window $about, fixed at $size"
moving "$id" || fail "the water view stopped while the About dialog is open"
press_escape "$about"
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 && fail "Escape left the About dialog open"
kill -0 "$pid" 2>/dev/null || fail "closing the About dialog ended the program"

press_escape "$id"
wait_for_exit "$pid" 20 || fail "Escape did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Escape"

# The other arguments that are no saver mode open the same dialog.
for argument in /c:123 /a; do
    start_settings "$argument" "$argument"
    press_escape "$id"
    wait_for_exit "$pid" 20 || fail "$argument: Escape did not end the program"
    [ "$EXIT_CODE" = 0 ] || fail "$argument: exit code $EXIT_CODE after Escape"
done
echo "PASS"
