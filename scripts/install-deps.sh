#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, under
# the names of the release it runs on: Debian 12 (bookworm) builds with Qt 5,
# Debian 13 (trixie) and later with Qt 6. Only missing packages are
# installed; uses sudo when not root.
#
# install-deps.sh [run|linux|test|windows|bench]  installs that set (default run)
# install-deps.sh --list SET [CODENAME]     prints it, one name a line, for
#                                           that release (default this one)
set -euo pipefail

list=0
if [ "${1:-}" = --list ]; then
    list=1
    shift
fi
set_name=${1:-run}
release=${2:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}

# The Qt that the release builds with, and KDE's layer-shell-qt built for it:
# Debian 12's layer-shell-qt is built for Qt 5, Debian 13's for Qt 6 alone.
# The other Qt (development packages and Wayland platform), for the
# benchmark that compares a build with each (benchmarks/qtcompare.sh).
case "$release" in
    bookworm)
        qt_packages=(qtbase5-dev libqt5x11extras5-dev)
        qt_wayland=qtwayland5
        other_qt_packages=(qt6-base-dev qt6-wayland) ;;
    *)
        qt_packages=(qt6-base-dev)
        qt_wayland=qt6-wayland
        other_qt_packages=(qtbase5-dev libqt5x11extras5-dev qtwayland5) ;;
esac

# Build: compiler, CMake, Qt widgets, the system OpenGL library, xcb,
# Wayland's client library and KDE's layer-shell-qt; for the programs that
# start the saver when the desktop is idle, GIO (GNOME's settings), and the
# descriptions of Wayland's idle protocol with wayland-scanner
# (libwayland-bin) for KDE's.
build_packages=(g++ cmake make pkg-config "${qt_packages[@]}" libgl-dev libxcb1-dev
    libwayland-dev liblayershellqtinterface-dev libglib2.0-dev wayland-protocols libwayland-bin)
# Running without a desktop: a virtual X server and Mesa's software OpenGL.
run_packages=(xvfb xauth libgl1-mesa-dri x11-utils imagemagick)
# Tests: input, window and clipboard tools; the Debian package (CPack runs
# file and dpkg-shlibdeps on the program, lintian checks it, man reads its
# manual page); MATE's screensaver; what XScreenSaver's and MATE's settings
# programs show, read through the accessibility layer on a session bus; X
# servers that put two monitors side by side (Xorg with its dummy driver,
# and xrandr to switch and change its monitors;
# Xephyr, for Wine); a desktop's window manager and panel; the launcher
# started as a menu starts it (gio); another day on the program's clock
# (faketime) and another language (locales, with the test locales below);
# the files a program looks up (strace);
# Wayland desktops (sway headless with its idle daemon and its lock, wayvnc for its
# seat's input, grim, wl-clipboard and wtype, XWayland; weston, which has
# no layer shell) and the Qt plugins the program needs there; GNOME's
# compositor, Mutter, for the program that starts the saver when GNOME is
# idle; KDE's, KWin, and the description of its fake-input protocol, for
# the test's input.
test_packages=(xdotool xclip x11-apps icoutils python3 xscreensaver desktop-file-utils file dpkg-dev
    sway swayidle swaylock wayvnc grim wl-clipboard wtype xwayland weston "$qt_wayland" layer-shell-qt
    lintian man-db mate-screensaver
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils xserver-xephyr openbox tint2
    libglib2.0-bin faketime locales strace mutter kwin-wayland plasma-wayland-protocols)
# The tests of another release run in a root of that release made from
# Debian's packages (scripts/release-root.sh).
root_packages=(mmdebstrap)
# The settings dialog names days and months in the user's language: the
# tests read it in this one, which Debian makes from /etc/locale.gen.
test_locales=("de_DE.UTF-8 UTF-8")
# The Windows build: mingw-w64, Qt's source through apt-get source and
# Debian's build of its qmake and code generators, and Wine to run the result.
windows_packages=(qt5-qmake-bin qtbase5-dev-tools g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64 cmake make perl python3 dpkg-dev wine wine64)

case "$set_name" in
    run) wanted=("${build_packages[@]}" "${run_packages[@]}") ;;
    # What the Linux tests need, as the root of another release holds it.
    linux) wanted=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}" "${root_packages[@]}" "${windows_packages[@]}") ;;
    windows) wanted=("${windows_packages[@]}") ;;
    # The Linux tests' set and the other Qt, as a root for the comparison of
    # the two builds holds them.
    bench) wanted=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}" "${other_qt_packages[@]}") ;;
    *) echo "usage: $0 [--list] [run|linux|test|windows|bench] [CODENAME]" >&2; exit 2 ;;
esac

if [ $list = 1 ]; then
    printf '%s\n' "${wanted[@]}" | sort -u
    exit 0
fi

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

case "$set_name" in test|linux|bench) ;; *) exit 0 ;; esac
# locale -a writes de_DE.UTF-8 as de_DE.utf8.
missing_locales=()
for entry in "${test_locales[@]}"; do
    name=${entry%% *}
    locale -a | grep -qix "${name%%.*}.utf-\?8" || missing_locales+=("$entry")
done
[ ${#missing_locales[@]} -eq 0 ] && exit 0
echo "Generating locales: ${missing_locales[*]}" >&2
for entry in "${missing_locales[@]}"; do
    # Uncommented where Debian lists it commented out, added otherwise.
    $sudo sed -i "s/^# *\($entry\)\$/\1/" /etc/locale.gen
    grep -qx "$entry" /etc/locale.gen || echo "$entry" | $sudo tee -a /etc/locale.gen >/dev/null
done
$sudo locale-gen >&2
