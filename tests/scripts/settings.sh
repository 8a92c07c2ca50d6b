# Drives the real executable in settings mode: the dialog appears for the
# arguments that are no saver mode, is fixed in size, keeps its water view
# moving (also under the About box) and ends the program on Escape with 0.
# Its "Built ..." line, read as a screen reader reads it, tells the build's
# age on days after the build day and before it, and names the day and
# month in the user's language.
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
window_closes About 5 || fail "Escape left the About dialog open"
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

# The build-age line on other days than the build day and in another
# language: the real program with its clock set by Debian's libfaketime to
# noon of a given day (noon keeps the day clear of time zones; the monotonic
# clock, which drives Qt's timers, stays true), its labels read through the
# accessibility layer on a session bus of the test's own.
# The library alone, preloaded: the faketime command would run the program
# as a child of its own, which the test could not stop.
faketime_library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$') ||
    fail "faketime is not installed (scripts/install-deps.sh test installs it)"
locale -a | grep -qix 'de_DE.utf-\?8' || fail "the locale de_DE.UTF-8 is not installed (scripts/install-deps.sh test makes it)"
start_session_bus
# Faketime's library is loaded ahead of a sanitizer runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# built_line DAY LOCALE: sets line, the dialog's "Built ..." line when the
# program's clock says DAY (YYYY-MM-DD) and its language is LOCALE.
built_line() {
    local labels
    LD_PRELOAD=$faketime_library FAKETIME="@$1 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        LC_ALL=$2 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" >"$TEST_TMP/out.log" 2>&1 &
    pid=$!
    track "$pid"
    id=$(wait_for_window Settings "$(scaled 20)") || fail "$1, $2: no window titled Settings"
    labels=""
    built_shown() {
        labels=$(/usr/bin/python3 "$(dirname "$0")/shownlabels.py" Sealume.scr 5) && line=$(grep '^Built' <<<"$labels")
    }
    wait_until "$(scaled 20)" built_shown ||
        fail "$1, $2: the accessibility layer reads no Built line in the dialog, among: $labels"
    press_escape "$id"
    wait_for_exit "$pid" "$(scaled 20)" || fail "$1, $2: Escape did not end the program"
}

# in_words DAY LOCALE: DAY as the dialog writes a date, in LOCALE's words.
in_words() { LC_ALL=$2 date -d "$1" '+%A, %-d %B %Y'; }

# days_between FROM TO: whole days from the day FROM to the day TO.
days_between() { echo $((($(date -ud "$2" +%s) - $(date -ud "$1" +%s)) / 86400)); }

# Far from the build: the line names the build day, and the age it states
# is the distance from that day, whichever of its three forms it takes.
far=2040-06-15
built_line "$far" C.UTF-8
if [[ $line =~ ^Built\ today,\ (.+)$ ]]; then
    shown=${BASH_REMATCH[1]} age=0
elif [[ $line =~ ^Built\ yesterday,\ (.+)$ ]]; then
    shown=${BASH_REMATCH[1]} age=1
elif [[ $line =~ ^Built\ on\ (.+),\ (-?[0-9]+)\ days\ ago$ ]]; then
    shown=${BASH_REMATCH[1]} age=${BASH_REMATCH[2]}
else
    fail "on $far the dialog says '$line'"
fi
build=$(date -d "${shown#*, }" +%F) || fail "on $far the dialog names no day: '$line'"
[ "$(in_words "$build" C.UTF-8)" = "$shown" ] || fail "on $far the dialog names '$shown', which is no day in English"
[ "$age" = "$(days_between "$build" "$far")" ] ||
    fail "on $far the dialog says '$line': $age days, but $build is $(days_between "$build" "$far") days before"
echo "ok: on $far: $line"

# Days after the build and one before it (a clock set back, or a build
# from a machine whose clock ran ahead), and a language with other names:
# DAYS-AFTER-THE-BUILD LOCALE LINE, where %s is the build day in words.
for row in "1|C.UTF-8|Built yesterday, %s" "7|C.UTF-8|Built on %s, 7 days ago" \
    "365|C.UTF-8|Built on %s, 365 days ago" "-30|C.UTF-8|Built on %s, -30 days ago" \
    "7|de_DE.UTF-8|Built on %s, 7 days ago"; do
    IFS='|' read -r after locale expected <<<"$row"
    day=$(date -d "$build $after days" +%F)
    expected=${expected/'%s'/$(in_words "$build" "$locale")}
    built_line "$day" "$locale"
    [ "$line" = "$expected" ] || fail "on $day in $locale the dialog says '$line', not '$expected'"
    echo "ok: on $day in $locale: $line"
done
echo "PASS"
