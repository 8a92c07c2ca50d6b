#!/usr/bin/env bash
# `cmake --install` lays out the executable, its manual page, the settings
# launcher, the hicolor icons, the XScreenSaver example and description,
# MATE's screensaver theme and the package's copyright file and changelog
# under any prefix, also when staged with DESTDIR for packaging; the launcher
# and the theme validate, the theme starts preview mode, which a link in
# XScreenSaver's folder of hacks leads to, the icons are the Windows icon's
# pictures, README's XScreenSaver entry is the installed one, and the
# description is well-formed XML of the kind XScreenSaver reads. The
# launcher, met as a desktop's menu meets it, is listed for the menu on
# every desktop, found by the words a user searches the menu with, and,
# started with `gio launch` in a private X server, opens the settings dialog
# and no other window. Without --prefix, a build configured as the README
# says installs under /usr/local.
# usage: install.sh CMAKE BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/testlib.sh"
cmake=$1
build=$2
source_dir=$3

for tool in desktop-file-validate identify compare python3 gio xdotool xprop xev Xvfb; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh test installs it)"
        exit 77
    fi
done

# The entry line of the "programs:" list, without its leading blanks.
programs_entry() { grep -E '^[[:space:]]*"Sealume"' "$1" | sed -E 's/^[[:space:]]+//'; }

# described FILE: FILE is XScreenSaver's description of Sealume: well-formed
# XML, the label Sealume, no options for the settings program to offer and a
# description of a few sentences. Prints what is wrong otherwise.
described() {
    python3 - "$1" <<'PYTHON'
import sys
import xml.etree.ElementTree as ElementTree

try:
    root = ElementTree.parse(sys.argv[1]).getroot()
except (OSError, ElementTree.ParseError) as error:
    sys.exit(f"not well-formed XML: {error}")
problems = []
if root.tag != "screensaver" or root.get("_label") != "Sealume":
    problems.append(f"<{root.tag} {root.attrib}> is not <screensaver _label=\"Sealume\">")
options = [child.tag for child in root.iter() if child.tag in ("number", "boolean", "select", "string", "file")]
if options:
    problems.append(f"offers options {options}")
text = " ".join(root.findtext("_description", "").split())
if text.count(". ") < 2:
    problems.append(f"the description is not a few sentences: '{text}'")
if problems:
    sys.exit("; ".join(problems))
PYTHON
}

check_layout() {
    local root=$1
    diff <(installed_files | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
        fail "unexpected file layout under $root"
    [ -x "$root/bin/Sealume.scr" ] || fail "$root/bin/Sealume.scr is not executable"

    local desktop="$root/share/applications/sealume.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    # The launcher starts the installed program (settings mode: no argument)
    # and names the installed icon.
    grep -qx 'Exec=Sealume.scr' "$desktop" || fail "launcher does not start Sealume.scr"
    grep -qx 'Icon=sealume' "$desktop" || fail "launcher does not name the sealume icon"

    # GNOME's session starts the idle program from its autostart entry.
    local autostart="$root/share/gnome/autostart/sealume-gnome-idle.desktop"
    desktop-file-validate "$autostart" || fail "desktop-file-validate rejects $autostart"
    grep -qx 'Exec=sealume-gnome-idle' "$autostart" && [ -x "$root/bin/sealume-gnome-idle" ] ||
        fail "GNOME's autostart entry does not start the installed sealume-gnome-idle"
    grep -qx 'OnlyShowIn=GNOME;' "$autostart" || fail "GNOME's autostart entry is not for GNOME alone"

    # MATE's screensaver starts the theme with its window in
    # XSCREENSAVER_WINDOW alone, which preview mode reads.
    local theme="$root/share/applications/screensavers/sealume.desktop"
    desktop-file-validate "$theme" || fail "desktop-file-validate rejects $theme"
    grep -qx 'Exec=Sealume.scr /p' "$theme" || fail "MATE's theme does not start Sealume.scr /p"
    grep -qx 'Categories=Screensaver;' "$theme" || fail "MATE's theme is not in the Screensaver category, where MATE looks"
    # MATE runs a theme's program from XScreenSaver's folder of hacks: there
    # a relative link leads to the program.
    local link="$root/libexec/xscreensaver/Sealume.scr"
    [[ -L "$link" && "$(readlink "$link")" == ../* ]] || fail "$link is no relative link"
    [ "$(readlink -f "$link")" = "$(readlink -f "$root/bin/Sealume.scr")" ] || fail "$link leads to $(readlink -f "$link")"

    # Frame i of the Windows icon is the picture of the i-th size, pixel for
    # pixel and alpha included.
    local i size png geometry difference
    for i in "${!icon_sizes[@]}"; do
        size=${icon_sizes[$i]}
        png="$root/share/icons/hicolor/${size}x${size}/apps/sealume.png"
        geometry=$(identify -format '%m %wx%h %[channels]' "$png")
        # ImageMagick 7 (Debian 13) writes the channels' count after them.
        [[ "$geometry" =~ ^"PNG ${size}x${size} srgba"( 4\.0)?$ ]] || fail "$png is '$geometry', not a ${size}x${size} RGBA PNG"
        difference=$(compare -metric AE "$source_dir/app/sealume.ico[$i]" "$png" null: 2>&1) ||
            fail "$png differs from the Windows icon's ${size}x${size} image ($difference pixels)"
    done

    local example="$root/share/doc/sealume/examples/sealume.xscreensaver-example"
    [ -n "$(programs_entry "$example")" ] || fail "no Sealume entry in $example"
    [ "$(programs_entry "$example")" = "$(programs_entry "$source_dir/README.md")" ] ||
        fail "README's XScreenSaver entry differs from the installed example"

    local description="$root/share/xscreensaver/config/sealume.scr.xml" problem
    problem=$(described "$description" 2>&1) || fail "$description: $problem"
}

# A prefix with a space in it, and a staged install as a package build does it.
prefix="$TEST_TMP/prefix with space"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install --prefix failed"
check_layout "$prefix"
echo "ok: cmake --install --prefix '$prefix'"

# listed DESKTOP: GLib's index of applications, which GNOME's and MATE's
# menus and application grids build on, shows the launcher to a user of
# DESKTOP (XDG_CURRENT_DESKTOP) who has Sealume under $prefix: neither
# hidden, nor kept from the menus, nor meant for other desktops alone.
listed() {
    XDG_CURRENT_DESKTOP=$1 XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$TEST_TMP/no-data" PATH="$prefix/bin:$PATH" \
        /usr/bin/python3 -c '
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
shown = [app.get_id() for app in Gio.AppInfo.get_all() if app.should_show()]
raise SystemExit(0 if "sealume.desktop" in shown else 1)'
}
for desktop in MATE GNOME XFCE KDE; do
    listed "$desktop" || fail "the launcher is not listed for the menus of $desktop"
done
echo "ok: the launcher is listed for the menus of MATE, GNOME, XFCE and KDE"

# found WORD: a menu's search for WORD (GLib's, as GNOME's and MATE's
# searches) finds the launcher.
found() {
    XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$TEST_TMP/no-data" PATH="$prefix/bin:$PATH" \
        /usr/bin/python3 -c '
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
found = [app for tier in Gio.DesktopAppInfo.search(sys.argv[1]) for app in tier]
raise SystemExit(0 if "sealume.desktop" in found else 1)' "$1"
}
for word in sealume screensaver sea ocean water; do
    found "$word" || fail "a search of the menu for '$word' does not find the launcher"
done
echo "ok: a search of the menu for the saver's name, 'screensaver', 'sea', 'ocean' or 'water' finds the launcher"

# Started as a menu starts it, the launcher opens the settings dialog, the
# program's only window: no terminal beside it.
start_xvfb -screen 0 1024x768x24
watch_root
launcher="$prefix/share/applications/sealume.desktop"
PATH="$prefix/bin:$PATH" LIBGL_ALWAYS_SOFTWARE=1 gio launch "$launcher" >"$TEST_TMP/gio.log" 2>&1 ||
    fail "gio launch $launcher failed: $(cat "$TEST_TMP/gio.log")"
dialog=$(wait_for_window Settings "$(scaled 20)") || fail "gio launch opened no settings dialog"
launched=$(xprop -id "$dialog" _NET_WM_PID | awk '{ print $NF }')
[ "$(readlink "/proc/$launched/exe")" = "$(readlink -f "$prefix/bin/Sealume.scr")" ] ||
    fail "the settings dialog belongs to $(readlink "/proc/$launched/exe"), not the installed program"
track "$launched"
# Once the dialog draws, whatever the launch started is on the screen.
frames_drawn "$dialog" 2 || fail "the settings dialog draws no moving sea"
others=$(mapped_since_mark | grep -vx "$(printf '0x%x' "$dialog")" || true)
[ -z "$others" ] || fail "the launcher put other windows on the screen beside the dialog: $(for window in $others; do xprop -id "$window" WM_CLASS _NET_WM_PID 2>&1; done)"
xdotool windowfocus --sync "$dialog" key Escape
ended "$launched" "$(scaled 20)" || fail "Escape did not end the program that the launcher started"
echo "ok: gio launch opens the settings dialog and no other window"

DESTDIR="$TEST_TMP/stage" "$cmake" --install "$build" --prefix /usr >/dev/null || fail "staged cmake --install failed"
[ -z "$(find "$TEST_TMP/stage" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "staged install wrote outside its prefix"
check_layout "$TEST_TMP/stage/usr"
echo "ok: DESTDIR=... cmake --install --prefix /usr"

DESTDIR="$TEST_TMP/default" "$cmake" --install "$build" >/dev/null || fail "staged cmake --install without --prefix failed"
[ -d "$TEST_TMP/default/usr/local" ] ||
    fail "cmake --install without --prefix put the program at $(cd "$TEST_TMP/default" && find . -path '*/bin/Sealume.scr'), not under /usr/local"
[ -z "$(find "$TEST_TMP/default" -mindepth 1 -maxdepth 2 ! -path "$TEST_TMP/default/usr" ! -path "$TEST_TMP/default/usr/local")" ] ||
    fail "cmake --install without --prefix wrote outside /usr/local"
check_layout "$TEST_TMP/default/usr/local"
echo "ok: cmake --install without --prefix installs under /usr/local"
echo PASS
