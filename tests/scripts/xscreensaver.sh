#!/usr/bin/env bash
# A real XScreenSaver daemon, run as an unprivileged user in its own X server,
# runs the installed Sealume.scr as its hack from the README's entry, which
# the manual page and the installed example give alike, added to a list
# that holds another hack after it. Activated, Sealume's view is the saver
# window's only child, covers it and draws the sea, and Sealume shows no
# window elsewhere; deactivating ends Sealume, and so does SIGTERM on its
# own, with exit status 0. Both times Sealume takes its view down itself.
# xscreensaver-settings previews the entry in its pane, and the hack listed
# after it still runs.
# usage: xscreensaver.sh CMAKE BUILD_DIR
source "$(dirname "$0")/testlib.sh"
cmake=$1
build=$2

for tool in xscreensaver xscreensaver-command xwininfo xprop import convert compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh test installs it)"
        exit 77
    fi
done

# XScreenSaver runs no hack as root: as root, run the daemon as nobody with a
# home of its own. Everything it reads must be readable by that user.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
chmod 755 "$TEST_TMP"
prefix="$TEST_TMP/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
chmod -R a+rX "$prefix"
# A sanitized build reads the leak checker's suppressions as it exits, as
# that user too: a readable copy, where the run names a file out of its reach.
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) ]]; then
    suppressions=${BASH_REMATCH[1]}
    cp "$suppressions" "$TEST_TMP/sanitizers.supp" || fail "cannot read $suppressions"
    chmod a+r "$TEST_TMP/sanitizers.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/"suppressions=$suppressions"/suppressions=$TEST_TMP/sanitizers.supp}
fi
home="$TEST_TMP/home"
runtime="$TEST_TMP/runtime"
mkdir -m 755 "$home"
mkdir -m 700 "$runtime"

# The "programs:" lines as the README gives them to paste; the manual page
# and the installed example must give the same entry.
readme=$(dirname "$0")/../../README.md
example="$prefix/share/doc/sealume/examples/sealume.xscreensaver-example"
squeezed() { tr -s ' \t' ' ' | sed 's/^ //; s/ $//'; }
pasted=$(awk '/^### With XScreenSaver/ { named = 1 }
    named && /^```/ { if (inside) exit; inside = 1; next }
    inside' "$readme")
entry=$(grep -F 'Sealume.scr' <<<"$pasted" | squeezed) || fail "the README gives no programs entry for Sealume"
MANWIDTH=1000 man -l "$build/data/Sealume.scr.6" 2>/dev/null | col -b | squeezed | grep -qxF -- "$entry" ||
    fail "the manual page does not give the README's entry: $entry"
squeezed <"$example" | grep -qxF -- "$entry" || fail "the installed example does not give the README's entry: $entry"
echo "the README's entry, on the manual page and in the example too: $entry"

# A hack of the user's list after Sealume's entry: it notes in $ran that
# it ran.
ran="$home/other-hack.ran"
printf '#!/bin/sh\necho "$XSCREENSAVER_WINDOW" >>"%s"\nexec sleep 600\n' "$ran" >"$TEST_TMP/other-hack"
chmod 755 "$TEST_TMP/other-hack"

# The settings that make the daemon blank on command with Sealume, the
# first hack, and the README's lines followed by the rest of the list.
{
    printf '%s\n' 'mode:		one' 'selected:	0' 'lock:		False' 'fade:		False' \
        'unfade:		False' 'splash:		False' 'dpmsEnabled:	False'
    printf '%s\n' "$pasted"
    printf '  "Other"\t%s\t\t\t\t    \\n\n' "$TEST_TMP/other-hack"
    echo
} >"$home/.xscreensaver"
[ ${#run_as[@]} -eq 0 ] || chown -R nobody "$home" "$runtime"

# Large enough for xscreensaver-settings' window, whose preview pane is
# checked too.
screen=1024x768
start_xvfb -screen 0 ${screen}x24
watch_root
log="$TEST_TMP/xscreensaver.log"
"${run_as[@]}" env HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
    PATH="$prefix/bin:/usr/local/bin:/usr/bin:/bin" xscreensaver -verbose >"$log" 2>&1 &
daemon=$!
track "$daemon"
show_log() { echo "--- xscreensaver log:" >&2; cat "$log" >&2; }
trap 'status=$?; [ $status -eq 0 ] || show_log; test_cleanup; exit $status' EXIT

for _ in $(seq 1 100); do
    xscreensaver-command -time >/dev/null 2>&1 && break
    kill -0 "$daemon" 2>/dev/null || fail "xscreensaver did not start"
    sleep 0.1
done
xscreensaver-command -time >/dev/null 2>&1 || fail "xscreensaver does not answer"

# The daemon starts hacks from a helper process: Sealume is a grandchild.
sealume_pid() {
    ps -e -o pid=,ppid=,comm= | awk -v root="$daemon" '
        { pid[NR] = $1; parent[NR] = $2; name[NR] = $3 }
        END {
            ours[root] = 1
            for (grown = 1; grown;) {
                grown = 0
                for (i = 1; i <= NR; i++)
                    if (ours[parent[i]] && !ours[pid[i]]) { ours[pid[i]] = 1; grown = 1 }
            }
            for (i = 1; i <= NR; i++)
                if (ours[pid[i]] && name[i] == "Sealume.scr") print pid[i]
        }'
}

# Direct children of window $1 in `xwininfo -root -tree`, one line each.
# A window that goes away while xwininfo walks the tree makes it fail (the
# daemon and Qt make and drop short-lived windows); walk it again then.
window_tree() {
    local i tree
    for i in $(seq 1 20); do
        tree=$(xwininfo -root -tree 2>/dev/null) && { printf '%s\n' "$tree"; return 0; }
        sleep 0.05
    done
    fail "xwininfo cannot read the window tree"
}

children_of() {
    window_tree | awk -v window="$1" '
        $1 ~ /^0x/ {
            indent = match($0, /[^ ]/)
            if (inside && indent <= ownIndent) inside = 0
            if (inside && (childIndent == 0 || indent == childIndent)) { childIndent = indent; print }
            if ($1 == window) { inside = 1; ownIndent = indent; childIndent = 0 }
        }'
}

# activate: blanks the screen, sets SEALUME to the hack's pid and SAVER to
# the window XScreenSaver gave it.
activate() {
    xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
    SEALUME=""
    for _ in $(seq 1 150); do
        SEALUME=$(sealume_pid)
        [ -n "$SEALUME" ] && break
        sleep 0.1
    done
    [ -n "$SEALUME" ] || fail "xscreensaver did not start Sealume.scr"
    track "$SEALUME"
    local id
    id=$(tr '\0' '\n' <"/proc/$SEALUME/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    [ -n "$id" ] || fail "Sealume.scr got no XSCREENSAVER_WINDOW"
    SAVER=$(printf '0x%x' "$((id))")
    echo "Sealume.scr runs as pid $SEALUME in saver window $SAVER ($id)"
}

deactivate() {
    xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
    for _ in $(seq 1 100); do
        xscreensaver-command -time 2>/dev/null | grep -q 'non-blanked' && return 0
        sleep 0.1
    done
    fail "xscreensaver did not unblank"
}

shot="$build/xscreensaver-activated.png"

activate
# The view: the saver window's one child, at the saver window's full size,
# which is the whole screen, and a window of Sealume's process.
view=""
for _ in $(seq 1 100); do
    lines=$(children_of "$SAVER")
    if [ "$(printf '%s\n' "$lines" | grep -c .)" = 1 ] && [[ "$lines" == *" ${screen}+0+0 "* ]]; then
        view=$(awk '{ print $1 }' <<<"$lines")
        break
    fi
    sleep 0.1
done
[ -n "$view" ] || fail "no ${screen} child in saver window $SAVER: $(xwininfo -root -tree)"
[[ "$(window_tree | grep "^ *$SAVER ")" == *" ${screen}+0+0 "* ]] || fail "saver window $SAVER is not full screen"
owner=$(xprop -id "$view" _NET_WM_PID | awk '{ print $NF }')
[ "$owner" = "$SEALUME" ] || fail "child $view of the saver window belongs to pid '$owner', not Sealume.scr ($SEALUME)"
echo "ok: Sealume's view $view is the ${screen} child of saver window $SAVER"

# Draws: the sea is blue-grey and uneven, where the bare saver window is
# black, and it moves.
drawn=""
root_shows_sea "$TEST_TMP/first.png" 30 && drawn=yes
cp "$TEST_TMP/first.png" "$shot"
[ -n "$drawn" ] || fail "the saver window shows no sea ($(sea_figures); see $shot)"
sleep 1
import -window root "$TEST_TMP/second.png"
moved=$(compare -metric AE "$TEST_TMP/first.png" "$TEST_TMP/second.png" null: 2>&1 || true)
[ "${moved%% *}" -gt 1000 ] 2>/dev/null || fail "the sea does not move: $moved pixels changed in a second"
echo "ok: Sealume draws a moving sea ($(sea_figures); $moved pixels moved); screenshot $shot"
# Its view has drawn for a second: whatever else it would show is shown.
elsewhere=$(shown_only_inside "$SEALUME" "$SAVER") || fail "Sealume.scr shows a window outside the saver window: $elsewhere"
echo "ok: Sealume shows no window outside the saver window"

pid=$SEALUME
root_mark
deactivate
ended "$pid" 10 || fail "Sealume.scr still runs 10 s after -deactivate"
withdrew "$view" || fail "Sealume.scr ended on -deactivate without taking down its view $view"
echo "ok: -deactivate ends Sealume.scr, which takes its view down"

# A hack that XScreenSaver stops while the screen stays blanked gets SIGTERM
# alone; the daemon logs the exit status.
activate
for _ in $(seq 1 100); do
    [ -n "$(children_of "$SAVER")" ] && break
    sleep 0.1
done
view=$(children_of "$SAVER" | awk '{ print $1; exit }')
[ -n "$view" ] || fail "Sealume.scr did not embed into saver window $SAVER again"
root_mark
kill -TERM "$SEALUME"
ended "$SEALUME" 10 || fail "Sealume.scr still runs 10 s after SIGTERM"
for _ in $(seq 1 50); do
    grep -q "pid $SEALUME (Sealume.scr) exited" "$log" && break
    sleep 0.1
done
grep -E "pid $SEALUME \(Sealume.scr\) exited.* status 0\$" "$log" >/dev/null ||
    fail "Sealume.scr did not exit with status 0 on SIGTERM: $(grep "pid $SEALUME" "$log")"
withdrew "$view" || fail "Sealume.scr ended on SIGTERM without taking down its view $view"
echo "ok: SIGTERM ends Sealume.scr under XScreenSaver with status 0, and it takes its view down"
deactivate

echo "== xscreensaver-settings previews the entry in its pane"
# It appends --window-id 0x... to the entry for its pane, so the window
# comes from $((XSCREENSAVER_WINDOW)) alone. On a session bus of its own, as
# GTK asks one.
"${run_as[@]}" env HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
    PATH="$prefix/bin:/usr/local/bin:/usr/bin:/bin" dbus-run-session -- xscreensaver-settings >"$TEST_TMP/settings.log" 2>&1 &
track $!
pane=""
pane_shown() { pane=$(find_windows --onlyvisible --name '^XScreenSaver Settings Preview$' | head -n1) && [ -n "$pane" ]; }
wait_until "$(scaled 30)" pane_shown || fail "xscreensaver-settings shows no preview pane: $(cat "$TEST_TMP/settings.log")"
window_shows_sea "$pane" "$TEST_TMP/pane.png" "$(scaled 20)" ||
    fail "the preview pane of xscreensaver-settings shows no sea ($(sea_figures); Sealume.scr: $(pgrep -a -x Sealume.scr | tr '\n' ' '))"
cp "$TEST_TMP/pane.png" "${shot%.png}-settings-pane.png"
echo "ok: xscreensaver-settings previews the entry in its pane ($(sea_figures)); picture ${shot%.png}-settings-pane.png"
# Closed, it ends its preview.
settings=$(pgrep -n -f 'xscreensaver-settings$') && kill "$settings" || true

echo "== the hack listed after Sealume's entry runs too"
xscreensaver-command -select 2 >/dev/null || fail "xscreensaver-command -select 2 failed"
wait_until "$(scaled 10)" test -s "$ran" ||
    fail "the hack listed after Sealume's entry did not run: the entry ended the programs list ($(grep -A2 '^programs:' "$home/.xscreensaver" | tr '\n' ' '))"
echo "ok: the hack after Sealume's entry runs"
deactivate

xscreensaver-command -exit >/dev/null 2>&1 || true
ended "$daemon" 5 || true
echo PASS
