#!/usr/bin/env bash
# Cross-builds a small Windows program with the executable's Windows CMake
# settings (app/windows.cmake): mingw-w64's windres compiles app/sealume.rc
# and the linker puts it into a GUI-subsystem PE file. Then icoutils read the
# resources back: exactly one icon group IDI_ICON1 with six icons and one
# version record, all US English, and the icon pictures and version fields as
# the program ships them. Given the real cross-built Sealume.scr, that file is
# read; otherwise a trivial main stands in for the program.
# usage: winresources.sh SOURCE_DIR [Sealume.scr]   (exit code 77: tools missing, skipped)
set -euo pipefail
mingw=x86_64-w64-mingw32

for tool in cmake $mingw-windres $mingw-g++ $mingw-objdump wrestool icotool python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps.sh test installs it)"
        exit 77
    fi
done
source_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/sealume-winres.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir project
printf 'int main() { return 0; }\n' >project/main.cpp
cat >project/CMakeLists.txt <<EOF
cmake_minimum_required(VERSION 3.16)
project(Sealume VERSION 0.0.0 LANGUAGES CXX)
add_executable(Sealume main.cpp)
set_target_properties(Sealume PROPERTIES OUTPUT_NAME "Sealume" SUFFIX ".scr")
include("$source_dir/app/windows.cmake")
EOF
cat >project/mingw.cmake <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER $mingw-g++)
set(CMAKE_RC_COMPILER $mingw-windres)
EOF
if [ -n "${2:-}" ]; then
    [ -f "$2" ] || fail "no $2"
    cp "$2" sealume.exe
else
    cmake -S project -B build -DCMAKE_TOOLCHAIN_FILE="$work/project/mingw.cmake" >cmake.log 2>&1 \
        && cmake --build build >>cmake.log 2>&1 \
        || { cat cmake.log; fail "the Windows cross build with app/windows.cmake fails"; }
    cp build/Sealume.scr sealume.exe
fi
subsystem=$($mingw-objdump -p sealume.exe | sed -n 's/^Subsystem[[:space:]]*//p')
[[ $subsystem == *"(Windows GUI)" ]] || fail "subsystem $subsystem, want Windows GUI (no console)"

# Every resource in the file, without offsets and sizes.
wrestool -l sealume.exe | sed 's/ offset=0x[0-9a-f]* size=[0-9]*//' >listing.txt
cat >expected.txt <<'LIST'
--type=3 --name=1 --language=1033 [type=icon]
--type=3 --name=2 --language=1033 [type=icon]
--type=3 --name=3 --language=1033 [type=icon]
--type=3 --name=4 --language=1033 [type=icon]
--type=3 --name=5 --language=1033 [type=icon]
--type=3 --name=6 --language=1033 [type=icon]
--type=14 --name='IDI_ICON1' --language=1033 [type=group_icon]
--type=16 --name=1 --language=1033 [type=version]
LIST
diff -u expected.txt listing.txt || fail "the PE file's resources differ from the icon group and version record"

# The icon as the desktop sees it, reassembled from the group by wrestool.
wrestool -x -t 14 -n IDI_ICON1 -o icon.ico sealume.exe
icotool -l icon.ico >icons.txt
cat >expected-icons.txt <<'LIST'
--icon --index=1 --width=256 --height=256 --bit-depth=32 --palette-size=0
--icon --index=2 --width=128 --height=128 --bit-depth=32 --palette-size=0
--icon --index=3 --width=64 --height=64 --bit-depth=32 --palette-size=0
--icon --index=4 --width=48 --height=48 --bit-depth=32 --palette-size=0
--icon --index=5 --width=32 --height=32 --bit-depth=32 --palette-size=0
--icon --index=6 --width=16 --height=16 --bit-depth=32 --palette-size=0
LIST
diff -u expected-icons.txt icons.txt || fail "icotool lists other icons than the six of IDI_ICON1"
mkdir extracted
icotool -x -o extracted icon.ico || fail "icotool cannot extract the icons"
[ "$(ls extracted | wc -l)" -eq 6 ] || fail "icotool extracted $(ls extracted | wc -l) images, not 6"

# The raw resources, for the encodings, pixels and version fields.
mkdir raw
wrestool -x --raw -t 14 -n IDI_ICON1 -o raw/group.bin sealume.exe
for id in 1 2 3 4 5 6; do
    wrestool -x --raw -t 3 -n "$id" -o "raw/icon-$id.bin" sealume.exe
done
wrestool -x --raw -t 16 -n 1 -o raw/version.bin sealume.exe
python3 "$here/winresources.py" raw "$source_dir/app/icons"
