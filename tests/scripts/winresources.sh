#!/usr/bin/env bash
# Cross-builds a small Windows program with the executable's Windows CMake
# settings (app/windows.cmake): mingw-w64's windres compiles app/sealume.rc
# and the linker puts it into a GUI-subsystem PE file. Then icoutils read the
# resources back: exactly one icon group IDI_ICON1 with an icon of each of
# the sizes in SEALUME_ICON_SIZES (largest first, as the build states them) and one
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
read -r -a icon_sizes <<<"${SEALUME_ICON_SIZES:?the build passes SEALUME_ICON_SIZES}"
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
{
    for i in "${!icon_sizes[@]}"; do
        echo "--type=3 --name=$((i + 1)) --language=1033 [type=icon]"
    done
    echo "--type=14 --name='IDI_ICON1' --language=1033 [type=group_icon]"
    echo "--type=16 --name=1 --language=1033 [type=version]"
} >expected.txt
diff -u expected.txt listing.txt || fail "the PE file's resources differ from the icon group and version record"

# The icon as the desktop sees it, reassembled from the group by wrestool.
wrestool -x -t 14 -n IDI_ICON1 -o icon.ico sealume.exe
icotool -l icon.ico >icons.txt
for i in "${!icon_sizes[@]}"; do
    echo "--icon --index=$((i + 1)) --width=${icon_sizes[i]} --height=${icon_sizes[i]} --bit-depth=32 --palette-size=0"
done >expected-icons.txt
diff -u expected-icons.txt icons.txt || fail "icotool lists other icons than the ${#icon_sizes[@]} of IDI_ICON1"
mkdir extracted
icotool -x -o extracted icon.ico || fail "icotool cannot extract the icons"
[ "$(ls extracted | wc -l)" -eq "${#icon_sizes[@]}" ] || fail "icotool extracted $(ls extracted | wc -l) images, not ${#icon_sizes[@]}"

# The raw resources, for the encodings, pixels and version fields.
mkdir raw
wrestool -x --raw -t 14 -n IDI_ICON1 -o raw/group.bin sealume.exe
for id in $(seq 1 "${#icon_sizes[@]}"); do
    wrestool -x --raw -t 3 -n "$id" -o "raw/icon-$id.bin" sealume.exe
done
wrestool -x --raw -t 16 -n 1 -o raw/version.bin sealume.exe
python3 "$here/winresources.py" raw "$source_dir/app/icons" "${icon_sizes[@]}"
