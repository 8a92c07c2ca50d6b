#!/usr/bin/env bash
# CPack makes the Debian package from the build, and it reads back right: the
# file is sealume_<version>_<arch>.deb; it holds exactly the files that
# `cmake --install --prefix /usr` lays out, with the same contents (the
# programs stripped), owned by root; its Depends are exactly the packages
# that the libraries the programs link ask for, with a lowest version for
# the Qt 5 ones, and those of the Qt plugins it loads; its control fields
# carry the project's version, home page and maintainer; its changelog is for this version; MATE's theme and the
# manual page describe it with its short description; lintian has no warning
# or error about it. Leaves the package in OUT_DIR for the install test.
# usage: package.sh CPACK CMAKE BUILD_DIR SOURCE_DIR VERSION HOMEPAGE MAINTAINER OUT_DIR
source "$(dirname "$0")/testlib.sh"
cpack=$1
cmake=$2
build=$3
source_dir=$4
version=$5
homepage=$6
maintainer_field=$7
out=$8

for tool in dpkg-deb dpkg-shlibdeps file readelf lintian; do
    command -v "$tool" >/dev/null ||
        fail "$tool is not installed (scripts/install-deps.sh test installs dpkg-dev, file, binutils and lintian)"
done

rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$TEST_TMP/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed: $(cat "$TEST_TMP/cpack.log")"
rm -rf "$out/_CPack_Packages"

arch=$(dpkg --print-architecture)
name="sealume_${version}_${arch}.deb"
made=$(cd "$out" && ls)
[ "$made" = "$name" ] || fail "cpack made '$made', not $name"
deb="$out/$name"
echo "ok: cpack made $name"

# The files, literally, and the same set as a staged `cmake --install`.
expected_files() { installed_files | sed 's#^#usr/#'; }
dpkg-deb --contents "$deb" >"$TEST_TMP/contents" || fail "dpkg-deb --contents cannot read $deb"
diff <(expected_files | sort) <(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$TEST_TMP/contents" | sort) ||
    fail "the package does not hold exactly the expected files"
# Directories only on the way to those files.
files=$(expected_files)
awk '$1 ~ /^d/ { sub(/^\.\//, "", $6); sub(/\/$/, "", $6); print $6 }' "$TEST_TMP/contents" | while read -r dir; do
    grep -q "^$dir/" <<<"$files" || fail "the package holds the directory $dir, which leads to none of its files"
done
# Owned by root; the programs executable, the links to the program and to
# its manual page links, everything else plain.
awk '{ print $1, $2, $6 }' "$TEST_TMP/contents" | while read -r mode owner path; do
    [ "$owner" = root/root ] || fail "$path is owned by $owner, not root/root"
    case "$mode $path" in
        d*|"-rwxr-xr-x ./usr/bin/Sealume.scr"|"-rwxr-xr-x ./usr/bin/sealume-gnome-idle"|"-rwxr-xr-x ./usr/bin/sealume-plasma-idle") ;;
        "-rw-r--r-- ./usr/share/"*|"lrwxrwxrwx ./usr/libexec/xscreensaver/Sealume.scr") ;;
        "lrwxrwxrwx ./usr/share/man/man6/sealume-gnome-idle.6.gz"|"lrwxrwxrwx ./usr/share/man/man6/sealume-plasma-idle.6.gz") ;;
        *) fail "$path has mode $mode" ;;
    esac
done
echo "ok: dpkg-deb --contents lists exactly the $(expected_files | wc -l) expected files, owned by root"

DESTDIR="$TEST_TMP/stage" "$cmake" --install "$build" --prefix /usr >/dev/null || fail "staged cmake --install failed"
dpkg-deb -x "$deb" "$TEST_TMP/unpacked"
diff <(cd "$TEST_TMP/stage" && find . ! -type d | sort) <(cd "$TEST_TMP/unpacked" && find . ! -type d | sort) ||
    fail "the package's files differ from those of cmake --install --prefix /usr"
# The programs, stripped in the package, are compared below.
programs=(Sealume.scr sealume-gnome-idle sealume-plasma-idle)
while read -r path; do
    [[ " ${programs[*]} " == *" ${path#./usr/bin/} "* ]] && continue
    cmp -s "$TEST_TMP/stage/$path" "$TEST_TMP/unpacked/$path" || fail "$path differs from the one cmake --install lays out"
done < <(cd "$TEST_TMP/stage" && find . -type f)
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort; }
for name in "${programs[@]}"; do
    program="$TEST_TMP/unpacked/usr/bin/$name"
    file -b "$program" | grep -q 'ELF.*, stripped' || fail "the packaged $name is not a stripped ELF: $(file -b "$program")"
    diff <(needed "$TEST_TMP/stage/usr/bin/$name") <(needed "$program") ||
        fail "the packaged $name links other libraries than the built one"
done
echo "ok: the same files as cmake --install --prefix /usr, the programs stripped"

# Depends: exactly what the libraries the programs link ask for, and the
# packages of the Qt plugins it loads, nothing else. Each library is the file the loader finds (ldd), its package the one
# that holds that very file (dpkg -S), and what it asks for is the line its
# package's symbols file gives for it (an alternative such as
# "libqt5gui5 | libqt5gui5-gles" included), or else the package alone.
# Entries are compared by their names; the Qt ones must carry a lowest
# version.
field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
qt_version=${SEALUME_QT:?the build passes SEALUME_QT}
case $qt_version in
    5) qt_libraries=(libqt5core5a libqt5gui5 libqt5widgets5 libqt5x11extras5) ;;
    *) qt_libraries=(libqt6core6t64 libqt6gui6 libqt6widgets6 libqt6openglwidgets6) ;;
esac
for qt in "${qt_libraries[@]}"; do
    tr ',' '\n' <<<"$depends" | grep -Eq "^ *$qt \(>= $qt_version\.[0-9.]+" ||
        fail "Depends names no $qt (>= $qt_version.x): $depends"
done
# names: one entry a line, without versions: "a (>= 1) | b #MINVER#" -> "a | b".
names() { tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/#MINVER#//g; s/[[:space:]]+/ /g; s/^ //; s/ $//; /^$/d'; }
# owner SONAME PATH: the installed package (with its architecture) holding PATH.
owner() {
    local real line
    real=$(realpath "$2")
    dpkg -S "*/$1" 2>/dev/null | while IFS= read -r line; do
        if [ "$(realpath "/${line#*: /}" 2>/dev/null)" = "$real" ]; then
            sed 's/: \/.*//; s/, /\n/g' <<<"$line"
        fi
    done | sort -u
}
for name in "${programs[@]}"; do
    ldd "$TEST_TMP/unpacked/usr/bin/$name" >>"$TEST_TMP/ldd" || fail "ldd cannot read the packaged $name"
done
libraries=0
while read -r soname; do
    path=$(awk -v s="$soname" '$1 == s && $2 == "=>" { print $3 }' "$TEST_TMP/ldd" | head -n1)
    [ -f "$path" ] || fail "the loader finds no $soname, which a program links: $(cat "$TEST_TMP/ldd")"
    package=$(owner "$soname" "$path")
    [ -n "$package" ] && [ "$(wc -l <<<"$package")" = 1 ] ||
        fail "not one installed package holds $path ($soname): '$package'"
    asks=$(dpkg-query --control-show "$package" symbols 2>/dev/null | awk -v s="$soname" '$1 == s && !seen { seen = 1; $1 = ""; print }')
    echo "${asks:-${package%%:*}}" | names >>"$TEST_TMP/asked"
    libraries=$((libraries + 1))
done < <(for name in "${programs[@]}"; do needed "$TEST_TMP/unpacked/usr/bin/$name"; done | sort -u)
# And the packages of the Qt plugins it loads on Wayland: the platform and
# the layer shell.
for plugin in platforms/libqwayland-generic.so wayland-shell-integration/liblayer-shell.so; do
    package=$(dpkg -S "*/qt$qt_version/plugins/$plugin" 2>/dev/null | sed 's/: .*//; s/:.*//' | sort -u)
    [ -n "$package" ] && [ "$(wc -l <<<"$package")" = 1 ] || fail "not one installed package holds the Qt plugin $plugin: '$package'"
    echo "$package" >>"$TEST_TMP/asked"
done
sort -u "$TEST_TMP/asked" >"$TEST_TMP/asked.sorted"
names <<<"$depends" | sort >"$TEST_TMP/depends.sorted"
missing=$(comm -23 "$TEST_TMP/asked.sorted" "$TEST_TMP/depends.sorted" | paste -sd ',')
extra=$(comm -13 "$TEST_TMP/asked.sorted" "$TEST_TMP/depends.sorted" | paste -sd ',')
[ -z "$missing$extra" ] ||
    fail "Depends is not what the $libraries linked libraries and the Qt plugins ask for: missing '$missing', not asked for '$extra' (Depends: $depends)"
echo "ok: Depends is exactly what the $libraries libraries the programs link and their Qt plugins ask for: $depends"

# The other control fields.
[ "$(field Package)" = sealume ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ "$(field Section)" = x11 ] || fail "Section is '$(field Section)', not x11"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage is '$(field Homepage)', not $homepage"
[ "$(field Maintainer)" = "$maintainer_field" ] || fail "Maintainer is '$(field Maintainer)', not $maintainer_field"
description=$(field Description)
[ -n "$(head -n1 <<<"$description")" ] && [ "$(wc -l <<<"$description")" -ge 3 ] ||
    fail "Description lacks a short or a long description: $description"
echo "ok: Package, Version, Architecture, Section, Homepage, Maintainer and Description"

changelog=$(zcat "$TEST_TMP/unpacked/usr/share/doc/sealume/changelog.gz" | head -n1)
[[ "$changelog" == "sealume ($version) "* ]] || fail "the changelog's latest entry is '$changelog', not for version $version"
echo "ok: the changelog's latest entry is for $version"

# The short description, in MATE's list of themes (as a sentence) and on the
# manual page's name line.
summary=$(head -n1 <<<"$description")
theme="$TEST_TMP/unpacked/usr/share/applications/screensavers/sealume.desktop"
comment=$(sed -n 's/^Comment=//p' "$theme")
[ "${comment,}" = "$summary" ] || fail "MATE's theme says '$comment', the package '$summary'"
name_line=$(zcat "$TEST_TMP/unpacked/usr/share/man/man6/Sealume.scr.6.gz" | sed -n '/^\.SH NAME/{n;p;q}')
[ "$name_line" = "Sealume.scr \\- $summary" ] || fail "the manual page's name line is '$name_line', the package's summary '$summary'"
echo "ok: MATE's theme and the manual page carry the short description: $summary"

# Debian's own checks of a package: any warning or error fails.
report=$(lintian --allow-root --fail-on error,warning "$deb" 2>&1) || fail "lintian: $report"
! grep -Eq '^[EW]: ' <<<"$report" || fail "lintian: $report"
echo "ok: lintian has no warning or error${report:+: $report}"
echo PASS
