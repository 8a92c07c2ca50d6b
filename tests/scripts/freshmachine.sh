#!/usr/bin/env bash
# The README's first command on a fresh machine of a Debian release: a root
# made with mmdebstrap (--variant=apt, as a minimal install), holding this
# source and nothing else of ours. There `./run.sh /s` without a display
# installs what it needs from the release's mirror, builds with that
# release's Qt and saves a screenshot of the sea; with a display (this
# test's Xvfb, whose socket the root shares) `./run.sh` opens the settings
# dialog, and Escape ends it with 0. Needs root and the mirror.
# usage: freshmachine.sh CODENAME SOURCE-DIR QT-MAJOR
source "$(dirname "$0")/testlib.sh"
source "$(dirname "$0")/../../scripts/release-root.sh"
codename=$1
source_dir=$(cd "$2" && pwd)
qt=$3
[ "$(id -u)" = 0 ] || fail "a root of another release needs root"

root=$TEST_TMP/root
mirror=$(release_mirror)
mmdebstrap --mode=root --variant=apt --quiet --components=main "$codename" "$root" \
    "deb $mirror $codename main" "deb $mirror $codename-updates main" \
    "deb ${mirror%/debian}/debian-security $codename-security main" >"$TEST_TMP/mmdebstrap.log" 2>&1 ||
    fail "mmdebstrap made no $codename root: $(tail -n 5 "$TEST_TMP/mmdebstrap.log")"
echo "ok: a fresh $codename root from $mirror"

# The source as a checkout holds it: no build folders, no caches.
mkdir "$root/src"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && tar --null -T - -cf -) | tar -C "$root/src" -xf -
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/.X11-unix"
# in_root COMMAND...: runs COMMAND in the root, as root, with a plain
# environment. The root's /proc, /sys, /dev and X sockets are mounted in a
# mount namespace of the command's own, and go with it: nothing this test
# removes afterwards reaches through them into this machine's.
in_root() {
    unshare --mount --propagation private bash -euc '
        root=$1
        shift
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
        exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 "$@"' bash "$root" "$@"
}

out=$TEST_TMP/run.out
status=0
in_root bash -c 'cd /src && ./run.sh /s' >"$out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "./run.sh /s ended with exit code $status: $(tail -n 20 "$out")"
grep -q '^Screenshot saved to /src/sealume-screenshot.png' "$out" || fail "./run.sh /s saved no screenshot: $(tail -n 20 "$out")"
in_root ldd /src/build/Sealume.scr | grep -q "libQt${qt}Core" || fail "the program is not built with Qt $qt: $(in_root ldd /src/build/Sealume.scr | grep libQt)"
shows_sea "$root/src/sealume-screenshot.png" || fail "the screenshot shows no sea: $(sea_figures)"
echo "ok: ./run.sh /s installed its packages, built with Qt $qt and saved a screenshot of the sea"

start_xvfb -screen 0 640x480x24
in_root env DISPLAY="$DISPLAY" bash -c 'cd /src && exec ./run.sh' >"$out" 2>&1 &
pid=$!
track "$pid"
window=$(first_window "$pid" "$(scaled 60)") || fail "./run.sh showed no window: $(tail -n 20 "$out")"
[ "$(xdotool getwindowname "$window")" = Settings ] || fail "./run.sh shows '$(xdotool getwindowname "$window")', not the settings dialog"
frames_drawn "$window" 2 || fail "the settings dialog shows no moving picture"
xdotool windowfocus --sync "$window" key Escape
wait_for_exit "$pid" "$(scaled 10)" || fail "Escape did not end the settings dialog"
[ "$EXIT_CODE" = 0 ] || fail "the settings dialog ended with exit code $EXIT_CODE after Escape"
echo "ok: ./run.sh opens the settings dialog, drawing, and Escape ends it with 0"
echo PASS
