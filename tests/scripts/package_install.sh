#!/usr/bin/env bash
# The Debian package in use, as root: `apt-get install ./sealume_*.deb`
# installs it and adds no package that this system lacks (one that the test
# tools installed already cannot show here: package.sh holds Depends to
# exactly what the linked libraries ask for), /usr/bin/Sealume.scr /s draws
# the sea in a private Xvfb and Escape ends it with 0; XScreenSaver's settings
# program, run by an unprivileged user with Sealume from the installed example
# entry, shows the installed description and previews the sea; `apt-get remove` leaves none of its
# files, nothing named after it and the same set of installed packages. The
# package is purged however the test ends (a kill -9 aside).
# usage: package_install.sh PACKAGE_DIR SCREENSHOT
source "$(dirname "$0")/testlib.sh"
package_dir=$1
shot=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package into /usr needs root (./test.sh runs as root)"
    exit 77
fi
for tool in apt-get dpkg-query xdotool import convert xscreensaver xscreensaver-settings dbus-run-session setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done

installed_version() { dpkg-query -W -f='${db:Status-Status} ${Version}' sealume 2>/dev/null | sed -n 's/^installed //p'; }
# Installed, or removed with its configuration files kept.
packages() { dpkg-query -W -f='${db:Status-Status} ${binary:Package} ${Version}\n' | grep -v '^not-installed ' | sort; }
named_after() {
    # A file that goes away during the walk makes find complain.
    { find /usr /etc /opt /var -xdev -iname '*sealume*' 2>/dev/null || true; } | sort
}

stage_package "$package_dir"

packages_before=$(packages)
named_before=$(named_after)
trap 'package_test_cleanup $?' EXIT

install_staged_package
[ -n "$(installed_version)" ] || fail "apt-get install left sealume uninstalled: $(cat "$TEST_TMP/install.log")"
added=$(comm -13 <(echo "$packages_before") <(packages))
[ "$added" = "installed sealume $(installed_version)" ] ||
    fail "apt-get install changed more than the sealume package: $added"
# The files that dpkg records are those of the package file, all in place.
files=$(dpkg-query -L sealume | while read -r path; do [ -d "$path" ] || echo "$path"; done | sort)
diff <(dpkg-deb --contents "$TEST_TMP/$DEB" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort) <(echo "$files") ||
    fail "dpkg records other files for sealume than the package holds"
while read -r path; do
    [ -f "$path" ] || fail "$path of the package is not installed"
done <<<"$files"
[ -x /usr/bin/Sealume.scr ] || fail "/usr/bin/Sealume.scr is not installed as a program"
echo "ok: apt-get install ./$DEB installed sealume $(installed_version) and no package missing here"

# The installed program, by its full path, as a screensaver host runs it.
start_xvfb -screen 0 320x240x24
/usr/bin/Sealume.scr /s >/dev/null 2>"$TEST_TMP/saver.log" &
saver=$!
track "$saver"
first_window "$saver" "$(scaled 10)" >/dev/null || fail "no full-screen window appeared; the saver said: $(cat "$TEST_TMP/saver.log")"
[ "$(readlink "/proc/$saver/exe")" = /usr/bin/Sealume.scr ] ||
    fail "the saver runs $(readlink "/proc/$saver/exe"), not /usr/bin/Sealume.scr"

# The sea is blue-grey and uneven, where an empty screen is black.
drawn=""
root_shows_sea "$TEST_TMP/screen.png" "$(scaled 30)" && drawn=yes
cp "$TEST_TMP/screen.png" "$shot"
[ -n "$drawn" ] || fail "the installed program draws no sea ($(sea_figures); see $shot)"
echo "ok: /usr/bin/Sealume.scr /s draws the sea ($(sea_figures)); screenshot $shot"

xdotool key Escape
wait_for_exit "$saver" "$(scaled 5)" || fail "Escape did not end the installed program"
[ "$EXIT_CODE" = 0 ] || fail "Escape ended the installed program with exit code $EXIT_CODE"
echo "ok: Escape ends it with exit code 0"

# XScreenSaver's settings program, as a user meets it: run by someone other
# than root (XScreenSaver refuses root), with the daemon running and Sealume
# chosen from the installed example entry. What it shows is read through the
# accessibility layer, on a session bus of that user's own.
description="/usr/share/xscreensaver/config/sealume.scr.xml"
[ -f "$description" ] || fail "the package installs no $description"
make_user_dir
{
    printf '%s\n' 'mode:		one' 'selected:	0' 'lock:		False' 'splash:		False' 'dpmsEnabled:	False'
    sed -n '/^programs:/,/^$/p' /usr/share/doc/sealume/examples/sealume.xscreensaver-example
    echo
} >"$user_dir/home/.xscreensaver"
chown -R nobody "$user_dir"
start_xvfb -screen 0 1024x768x24
# The session ends once $user_dir/done exists; then the bus and the
# accessibility services started on it go too.
as_user dbus-run-session -- bash -c '
        cd "$HOME/.."
        xscreensaver >daemon.log 2>&1 &
        sleep 1
        xscreensaver-settings >settings.log 2>&1 &
        for _ in $(seq 1 60); do
            python3 shownlabels.py xscreensaver-settings 5 >labels.new 2>>labels.log && mv labels.new labels.txt
            [ -e done ] && break
            sleep 0.5
        done
        kill $(jobs -p) 2>/dev/null
        wait' >"$TEST_TMP/session.log" 2>&1 &
session=$!

# The description's paragraphs, each a label of its own.
paragraphs=$(python3 - "$description" 2>&1 <<'PYTHON'
import sys
import xml.etree.ElementTree as ElementTree

text = ElementTree.parse(sys.argv[1]).getroot().findtext("_description", "")
for paragraph in text.strip().split("\n\n"):
    print(" ".join(paragraph.split()))
PYTHON
) || fail "the installed $description is no well-formed description: $paragraphs"
shown=""
for _ in $(seq 1 "$(scaled 60)"); do
    if [ -s "$user_dir/labels.txt" ] && ! grep -vxFf "$user_dir/labels.txt" <<<"$paragraphs" >/dev/null; then
        shown=yes
        break
    fi
    sleep 0.5
done
settings_shot="${shot%.png}-xscreensaver-settings.png"
import -window root "$settings_shot"
[ -n "$shown" ] || fail "xscreensaver-settings does not show Sealume's description; it shows: $(cat "$user_dir/labels.txt" 2>/dev/null) $(cat "$user_dir/labels.log" 2>/dev/null) (see $settings_shot)"
echo "ok: xscreensaver-settings shows the installed description: $(head -c 60 <<<"$paragraphs")..."

# Its preview pane runs the installed program, which draws the sea there.
pane=$(find_windows --onlyvisible --name '^XScreenSaver Settings Preview$' | head -n1 || true)
[ -n "$pane" ] || fail "xscreensaver-settings shows no preview pane (see $settings_shot)"
sea=""
window_shows_sea "$pane" "$TEST_TMP/pane.png" "$(scaled 20)" && sea=yes
import -window root "$settings_shot"
[ -n "$sea" ] || fail "the preview pane of xscreensaver-settings shows no sea ($(sea_figures); processes: $(pgrep -a -u nobody Sealume.scr); see $settings_shot)"
echo "ok: its preview pane shows the sea ($(sea_figures)); screenshot $settings_shot"
end_session || fail "the settings program's session did not end when asked"

# Removed, not purged: a package that kept configuration files would stay
# known to dpkg, and the list of packages would differ.
remove_package remove || fail "apt-get remove sealume failed"
! sealume_known || fail "dpkg still knows sealume after apt-get remove: $(dpkg-query -W -f='${db:Status-Abbrev}' sealume)"
while read -r path; do
    [ ! -e "$path" ] || fail "$path is left after apt-get remove sealume"
done <<<"$files"
[ "$(named_after)" = "$named_before" ] ||
    fail "apt-get remove left files named after sealume: $(comm -13 <(echo "$named_before") <(named_after))"
[ "$(packages)" = "$packages_before" ] ||
    fail "the installed packages differ from before: $(diff <(echo "$packages_before") <(packages))"
echo "ok: apt-get remove sealume leaves none of its files and the packages as before"
echo PASS
