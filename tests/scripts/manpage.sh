#!/usr/bin/env bash
# The installed manual page as man reads it: `man Sealume.scr` (and
# `man 6 Sealume.scr`) finds it under the prefix's share/man, compressed as
# Debian wants (gzip -9, no name, no time stamp); groff has no warning about
# it; it renders with its name line and every section. What the page says
# about the command line tst_manpage checks against the program.
# usage: manpage.sh CMAKE BUILD_DIR
source "$(dirname "$0")/testlib.sh"
cmake=$1
build=$2

command -v man >/dev/null || { echo "SKIP: man is not installed (scripts/install-deps.sh test installs man-db)"; exit 77; }

prefix="$TEST_TMP/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
page="$prefix/share/man/man6/Sealume.scr.6.gz"
[ -f "$page" ] || fail "cmake --install puts no manual page at $page"

# gzip's header: magic, deflate, no flags (so no name), time 0, and the
# mark of the slowest, smallest compression.
header=$(od -An -tx1 -N9 "$page" | tr -s ' ' | sed 's/^ //; s/ $//')
[ "$header" = "1f 8b 08 00 00 00 00 00 02" ] || fail "$page is not compressed with gzip -9n: header $header"
echo "ok: $page, compressed with gzip -9n"

export MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=80
for query in "Sealume.scr" "6 Sealume.scr"; do
    # shellcheck disable=SC2086
    found=$(man -w $query 2>&1) || fail "man -w $query finds nothing: $found"
    [ "$found" = "$page" ] || fail "man -w $query finds $found, not $page"
done
echo "ok: man finds it as Sealume.scr and in section 6"

# What lintian runs: groff's warnings, which man prints on its error output.
warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings on $page: $warnings"
echo "ok: man --warnings has nothing to say"

text=$(man Sealume.scr 2>"$TEST_TMP/man.err" | col -b) || fail "man Sealume.scr failed: $(cat "$TEST_TMP/man.err")"
[ ! -s "$TEST_TMP/man.err" ] || fail "man Sealume.scr complains: $(cat "$TEST_TMP/man.err")"
grep -Eq '^ +Sealume\.scr - [a-z].+' <<<"$text" || fail "the page has no name line: $(head -n 8 <<<"$text")"
for section in NAME SYNOPSIS DESCRIPTION MODES "EXIT STATUS" ENVIRONMENT XSCREENSAVER MATE NOTES "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "the rendered page has no $section section"
done
echo "ok: man Sealume.scr renders: $(grep -E '^ +Sealume\.scr - ' <<<"$text" | sed 's/^ *//')"
echo PASS
