#!/usr/bin/env bash
# scripts/install-deps.sh, which run.sh and test.sh start with, on a machine
# that lacks packages: it installs only the missing ones with apt-get, as
# root directly and through sudo for anyone else, and runs neither when
# nothing is missing. dpkg-query, apt-get and sudo are stand-ins on the PATH
# that log their calls; dpkg-query reports the packages named in MISSING as
# not installed, and every other one as installed.
# usage: installdeps.sh SOURCE_DIR
source "$(dirname "$0")/testlib.sh"
source_dir=$1

fakes=$TEST_TMP/bin
log=$TEST_TMP/calls.log
mkdir -p "$fakes"
chmod 755 "$TEST_TMP" "$fakes"
cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
for package; do :; done
case " $MISSING " in
*" $package "*) echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;;
esac
printf 'install ok installed'
FAKE
cat >"$fakes/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
FAKE
cat >"$fakes/sudo" <<'FAKE'
#!/bin/sh
echo "sudo $*" >>"$CALLS"
exec "$@"
FAKE
chmod 755 "$fakes"/*
# A copy the other user can read: the checkout may lie in a folder of
# root's alone (mktemp -d).
cp "$source_dir/scripts/install-deps.sh" "$TEST_TMP/install-deps.sh"
chmod 644 "$TEST_TMP/install-deps.sh"

# as WHO COMMAND...: runs COMMAND as root or as an unprivileged user.
as() {
    local who=$1
    shift
    case $who in
    root) "$@" ;;
    user) setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@" ;;
    esac
}

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the checks as root and as another user need root (./test.sh runs as root)"
    exit 77
fi
# WHO | MISSING | how apt-get runs: through sudo, directly, or not at all.
for row in "user|xvfb imagemagick|through sudo" "root|x11-utils|directly" "user||not at all" "root||not at all"; do
    IFS='|' read -r who missing how <<<"$row"
    : >"$log"
    chmod 666 "$log"
    as "$who" env PATH="$fakes:/usr/bin:/bin" MISSING="$missing" CALLS="$log" \
        bash "$TEST_TMP/install-deps.sh" run >"$TEST_TMP/out.log" 2>&1 ||
        fail "as $who, with '${missing:-nothing}' missing, install-deps.sh failed: $(cat "$TEST_TMP/out.log")"
    what="as $who, with '${missing:-nothing}' missing"
    case $how in
    "not at all")
        [ ! -s "$log" ] || fail "$what, install-deps.sh ran: $(cat "$log")" ;;
    *)
        # The apt-get calls in order, and the packages the install names.
        commands=$(sed -n 's/^apt-get \([a-z-]*\).*/\1/p' "$log" | paste -sd' ')
        [ "$commands" = "update install" ] || fail "$what, install-deps.sh ran apt-get '$commands', not 'update install': $(cat "$log")"
        installed=$(sed -n 's/^apt-get install //p' "$log" | tr ' ' '\n' | grep -v '^-' | paste -sd' ')
        [ "$installed" = "$missing" ] || fail "$what, install-deps.sh installed '$installed', not '$missing'"
        sudo_calls=$(grep -c '^sudo apt-get ' "$log" || true)
        if [ "$how" = "through sudo" ]; then
            [ "$sudo_calls" = 2 ] || fail "$what, install-deps.sh ran apt-get without sudo: $(cat "$log")"
        else
            [ "$sudo_calls" = 0 ] || fail "$what, install-deps.sh ran sudo: $(cat "$log")"
        fi ;;
    esac
    echo "ok: $what, apt-get runs $how${missing:+ and installs $missing}"
done
echo PASS
