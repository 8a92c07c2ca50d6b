#!/usr/bin/env bash
# Builds a static Qt 5.15 for 64-bit Windows (x86_64-w64-mingw32) from
# Debian's own qtbase source package, once per machine, into a cache outside
# the source tree. Only what Sealume links is built: QtCore, QtGui,
# QtWidgets, the platform support, qtmain, the Windows platform plugin and
# the Windows Vista style, each without the features Sealume never uses.
#
#   windows/qt.sh          build (or reuse) the cache, print its prefix
#
# SEALUME_WINDOWS_QT overrides the cache folder (default
# ${XDG_CACHE_HOME:-$HOME/.cache}/sealume/qt5-windows-KEY, where KEY follows
# the configure options and modules below, so that changing them builds a new
# Qt instead of reusing one made otherwise). A finished cache is marked by its
# .complete file and reused at once; without that mark the build resumes, or
# rebuilds what changed in the source. Each step's wall clock and CPU time go
# to build/timings.txt in the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# The source lacks the tablet (wintab) headers. The features switched off
# below are widgets, formats and services that no Sealume window shows or
# reads; the dialogs keep what makes them Windows dialogs: the Vista style
# with its animations, rich-text labels with their context menu, push
# buttons, group boxes, tool tips and accessibility. The Vista style uses
# menu bars, tool bars and main windows, tab bars, list, tree and table
# views, combo and spin boxes, text edits and the input dialog whatever the
# configuration says, so those stay. Text is shaped by
# QtCore's own small shaper and drawn by Windows' font engines, so neither
# HarfBuzz-NG nor FreeType is built. Qt is built at -O1 (configure's size
# level, set to -O1): by default its cores are built at -O3 and the rest at
# -O2, and even -Os compiles about a third slower than -O1. Higher levels
# buy nothing here, where the drawing is the OpenGL driver's; for the same
# reason the raster engine's variants for newer processors (SSSE3 and
# later) are left out.
configure_options=(
    -opensource -confirm-license
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -static -static-runtime -release -optimize-size -opengl desktop QMAKE_CFLAGS_OPTIMIZE_SIZE=-O1
    -nomake examples -nomake tests -no-dbus -no-icu
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -no-freetype -no-harfbuzz
    -no-ssse3 -no-sse4.1 -no-sse4.2 -no-avx -no-avx2 -no-avx512
    -no-feature-tabletevent
    # Widgets: item views, editors, main-window parts and the stock dialogs.
    -no-feature-columnview -no-feature-listwidget -no-feature-treewidget -no-feature-tablewidget
    -no-feature-datawidgetmapper -no-feature-dirmodel -no-feature-filesystemmodel
    -no-feature-completer -no-feature-fscompleter -no-feature-fontcombobox
    -no-feature-datetimeedit -no-feature-calendarwidget -no-feature-textbrowser
    -no-feature-syntaxhighlighter -no-feature-keysequenceedit -no-feature-lcdnumber
    -no-feature-dial -no-feature-splitter -no-feature-toolbox -no-feature-dockwidget
    -no-feature-statusbar -no-feature-statustip -no-feature-sizegrip -no-feature-mdiarea
    -no-feature-splashscreen -no-feature-scroller -no-feature-formlayout
    -no-feature-graphicsview -no-feature-graphicseffect
    -no-feature-filedialog -no-feature-colordialog -no-feature-fontdialog
    -no-feature-errormessage -no-feature-progressdialog -no-feature-wizard
    -no-feature-undocommand -no-feature-undostack -no-feature-undogroup -no-feature-undoview
    -no-feature-style-fusion -no-feature-style-stylesheet
    # Gui and Core: documents, movies, the tray, Vulkan, and services of
    # other programs.
    -no-feature-pdf -no-feature-movie -no-feature-textodfwriter
    -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-systemtrayicon -no-feature-vulkan
    -no-feature-xmlstream -no-feature-mimetype -no-feature-statemachine -no-feature-big_codecs
    -no-feature-proxymodel -no-feature-sharedmemory -no-feature-systemsemaphore
)

# The code generators the build runs on this machine. Debian's own, built
# from the same source, are used when their version is the source's, as is
# Debian's qmake (configure_with_debian_qmake below); only otherwise are
# they built here (the generators in about four CPU minutes, qmake by
# configure in about three).
host_tools=(moc rcc uic)
tool_modules=(src/tools/bootstrap src/tools/moc src/tools/rcc src/tools/uic)
# Each module in dependency order: qmake, then the release variant only.
modules=(
    src/3rdparty/pcre2 src/corelib
    src/3rdparty/libpng src/gui
    src/platformheaders src/widgets src/winmain src/platformsupport
    src/plugins/platforms/windows src/plugins/styles/windowsvista
)

key=$(printf '%s\n' "${configure_options[@]}" "${modules[@]}" "${host_tools[@]}" | sha256sum | cut -c1-12)
cache=${SEALUME_WINDOWS_QT:-${XDG_CACHE_HOME:-$HOME/.cache}/sealume/qt5-windows-$key}
stamp=$cache/.complete
if [ -f "$stamp" ]; then
    echo "$cache"
    exit 0
fi

step() { echo "windows-qt: [$(date +%H:%M:%S)] $*" >&2; }
# took NAME SECONDS_START CPU_FILE: one line of timings.txt, wall clock and
# the CPU time of the step's processes, so that a build on a busy machine
# still says where the time went.
took() {
    local wall=$(( $(date +%s) - $2 )) cpu
    cpu=$(cat "$3" 2>/dev/null || echo "?")
    printf '%-34s wall %4d s   cpu %s\n' "$1" "$wall" "$cpu" >>"$build/timings.txt"
    step "$1: ${wall} s (cpu $cpu)"
}
# cpu_of FILE: writes the user and system seconds of the calling shell's
# children to FILE (times itself, not a pipe: a pipe's side has no children).
cpu_of() {
    times >"$1.times"
    awk 'NR == 2 { split($1, u, "m"); split($2, s, "m"); printf "%d s", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$1.times" >"$1"
    rm -f "$1.times"
}

"$here/scripts/install-deps.sh" windows >&2
mkdir -p "$cache"
tools=$cache/toolchain
src=$cache/source
build=$cache/build   # Qt is used in place: the build folder is the prefix

# mingw-w64's POSIX thread model (winpthread), whatever the system's
# alternatives choose, so that std::thread and friends work.
mkdir -p "$tools"
for tool in gcc g++ c++ cpp gcc-ar gcc-nm gcc-ranlib; do
    if [ -x "/usr/bin/x86_64-w64-mingw32-$tool-posix" ]; then
        ln -sf "/usr/bin/x86_64-w64-mingw32-$tool-posix" "$tools/x86_64-w64-mingw32-$tool"
    fi
done
for tool in ar ranlib nm strip objcopy objdump windres ld as dlltool; do
    ln -sf "/usr/bin/x86_64-w64-mingw32-$tool" "$tools/x86_64-w64-mingw32-$tool"
done
export PATH="$tools:$PATH"

# The source, through a private apt configuration whose deb-src entries are
# the machine's own deb entries; the system's configuration stays untouched.
if [ ! -f "$src/.unpacked" ]; then
    apt=$(mktemp -d)
    trap 'rm -rf "$apt"' EXIT
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/preferences.d"
    : >"$apt/sources.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt/sources.list"
    done
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] || continue
        # deb822: every stanza of type deb also serves the sources.
        sed -E 's/^Types:.*$/Types: deb-src/' "$sources" >"$apt/sources.list.d/$(basename "$sources")"
    done
    aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
             -o "Dir::Etc::Preferences=$apt/preferences" -o "Dir::Etc::PreferencesParts=$apt/preferences.d"
             -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
    step "fetching the list of Debian source packages"
    apt-get "${aptopts[@]}" -qq update >&2
    step "fetching and unpacking qtbase-opensource-src"
    rm -rf "$src"
    mkdir -p "$src"
    (cd "$src" && apt-get "${aptopts[@]}" -qq source qtbase-opensource-src >&2)
    dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-opensource-src-*' | head -n1)
    [ -n "$dir" ] || { echo "windows-qt: no source folder was unpacked" >&2; exit 1; }
    ln -sfn "$(basename "$dir")" "$src/qtbase"
    touch "$src/.unpacked"
    rm -rf "$apt"
    trap - EXIT
fi

source_version=$(sed -n 's/^Version: //p' "$src"/*.dsc | head -n1)
debian_has() { [ -n "$source_version" ] && [ "$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null)" = "$source_version" ]; }

# configure_with_debian_qmake OPTIONS...: what configure does once it has
# built qmake, done with Debian's: a qt.conf that points qmake at the
# source, then qmake runs configure's tests. It writes the same files as
# configure but for a note on other Linux compilers in config.summary.
configure_with_debian_qmake() {
    local source
    source=$(cd "$src/qtbase" && pwd -P)
    mkdir -p bin
    # A copy, not a link: qmake reads the qt.conf beside the file it runs from.
    cp /usr/lib/qt5/bin/qmake bin/qmake
    printf '[EffectivePaths]\nPrefix=..\n[Paths]\nTargetSpec=dummy\nHostSpec=linux-g++\n[EffectiveSourcePaths]\nPrefix=%s\n' "$source" >bin/qt.conf
    : >.config.notes
    MAKE=$(command -v gmake || command -v make) bin/qmake "$source" -- "$@"
}

jobs=$(nproc)
mkdir -p "$build"
if [ ! -f "$build/.configured" ]; then
    : >"$build/timings.txt"
    started=$(date +%s)
    if debian_has qt5-qmake-bin; then
        step "configuring with Debian's qmake $source_version"
        configure=(configure_with_debian_qmake)
    else
        step "configuring, qmake included (a few minutes)"
        configure=("$src/qtbase/configure")
    fi
    (cd "$build" && trap 'cpu_of "$build/configure.cpu"' EXIT \
        && "${configure[@]}" -prefix "$build" "${configure_options[@]}" >"$build/configure.log" 2>&1) \
        || { tail -n 40 "$build/configure.log" >&2; exit 1; }
    took configure "$started" "$build/configure.cpu"
    touch "$build/.configured"
fi

# Debian's code generators when they are of the source's very version.
if debian_has qtbase5-dev-tools; then
    step "using Debian's moc, rcc and uic $source_version"
    mkdir -p "$build/bin"
    for tool in "${host_tools[@]}"; do
        ln -sf "/usr/lib/qt5/bin/$tool" "$build/bin/$tool"
    done
else
    step "building the code generators (Debian's are not of the source's version, ${source_version:-unknown})"
    modules=("${tool_modules[@]}" "${modules[@]}")
fi

count=${#modules[@]}
index=0
for module in "${modules[@]}"; do
    index=$((index + 1))
    if [ ! -d "$src/qtbase/$module" ]; then
        continue
    fi
    step "building $module ($index of $count)"
    mkdir -p "$build/$module"
    log=$build/$module/build.log
    started=$(date +%s)
    # make only rebuilds what changed: an interrupted build resumes, and a
    # changed source is built again.
    (
        cd "$build/$module"
        trap 'cpu_of "$build/$module/cpu"' EXIT
        [ -f Makefile ] || "$build/bin/qmake" "$src/qtbase/$module" -o Makefile
        if grep -q '^release:' Makefile; then
            make -j"$jobs" release
        else
            make -j"$jobs"
        fi
    ) >"$log" 2>&1 &
    maker=$!
    # The large modules take a quarter of an hour each: say how far they are.
    while kill -0 "$maker" 2>/dev/null; do
        for _ in $(seq 1 60); do
            kill -0 "$maker" 2>/dev/null || break
            sleep 1
        done
        kill -0 "$maker" 2>/dev/null || break
        total=$(cat "$build/$module"/Makefile.Release "$build/$module"/Makefile 2>/dev/null | grep -cE '^[^ :]+\.o:' || true)
        done_objects=$(find "$build/$module" -name '*.o' | wc -l)
        [ "$total" -gt 0 ] && step "  $module: $done_objects of $total files compiled"
    done
    wait "$maker" || { tail -n 40 "$log" >&2; echo "windows-qt: $module failed; the whole log is $log" >&2; exit 1; }
    took "$module" "$started" "$build/$module/cpu"
done

# The mkspecs and the CMake package files of a build used in place.
[ -f "$build/lib/cmake/Qt5Widgets/Qt5WidgetsConfig.cmake" ] || { echo "windows-qt: Qt5Widgets CMake files missing" >&2; exit 1; }
touch "$stamp"
step "done: $cache"
echo "$cache"
