#!/usr/bin/env bash
# Cross-builds Sealume.scr for 64-bit Windows into build-windows/ (or the
# folder given as the first argument), against the static Qt that
# windows/qt.sh builds once per machine. The result is one file that
# needs nothing beside it: build-windows/Sealume.scr.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-windows}

qt=$("$here/windows/qt.sh")

# The build runs the generator of the fragment stage's octave tables, so it
# needs one built for this machine rather than for Windows.
wavetable=$out/host/sealume-wavetable
if [ ! -x "$wavetable" ] || [ "$here/tools/wavetable.cpp" -nt "$wavetable" ] \
    || [ "$here/render/octaves.h" -nt "$wavetable" ]; then
    mkdir -p "$out/host"
    c++ -std=c++17 -O2 -Wall -Wextra -I"$here" "$here/tools/wavetable.cpp" -o "$wavetable"
fi

cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/windows/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt/build" -DSEALUME_HOST_WAVETABLE="$wavetable" >"$out.cmake.log" 2>&1 \
    || { cat "$out.cmake.log" >&2; echo "windows-build: configuring failed" >&2; exit 1; }
rm -f "$out.cmake.log"
cmake --build "$out" -j"$(nproc)" >&2

# One self-contained GUI program: it may import Windows' own DLLs only.
scr=$out/Sealume.scr
objdump=x86_64-w64-mingw32-objdump
subsystem=$($objdump -p "$scr" | sed -n 's/^Subsystem[[:space:]]*//p')
[[ $subsystem == *"(Windows GUI)" ]] || { echo "windows-build: subsystem $subsystem, not Windows GUI" >&2; exit 1; }
imports=$($objdump -p "$scr" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
system_dlls='^(advapi32|comdlg32|dwmapi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|opengl32|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|setupapi|winspool\.drv|mpr|comctl32|d3d9|dxgi|d3d11)\.dll$'
foreign=$(grep -Ev "$system_dlls" <<<"$imports" || true)
if [ -n "$foreign" ]; then
    echo "windows-build: Sealume.scr imports DLLs that Windows does not ship: $foreign" >&2
    exit 1
fi
echo "windows-build: $scr ($(du -h "$scr" | cut -f1)), imports: $(tr '\n' ' ' <<<"$imports")" >&2
echo "$scr"
