#!/usr/bin/env bash
# Builds Sealume and runs every test through CTest under a private Xvfb with
# Mesa's software OpenGL. Fails when a test fails or skips.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/display.sh

# SEALUME_RELEASE_PASS=1 marks the pass that this script starts again in a
# root of Debian 13 (below): the Qt 6 build, and only the tests that depend
# on the window system, the desktop or the release; those labelled
# "portable" (drawing, documents, the Windows layer) ran here already, and
# so did those labelled "fresh", which make roots of each release anew.
release_pass=${SEALUME_RELEASE_PASS:-0}
if [ "$release_pass" = 1 ]; then
    scripts/install-deps.sh linux
    export SEALUME_SKIP_WINDOWS=1 SEALUME_SKIP_SANITIZERS=1 SEALUME_SKIP_RELEASES=1
else
    scripts/install-deps.sh test
fi

# The Windows Sealume.scr, cross-built against a static Qt that the first run
# on a machine builds from Debian's source and caches (about three quarters
# of an hour of CPU time). That build goes on in the background, at the idle
# scheduling class, while the Linux builds and their tests run at full
# speed: it takes only the CPU time they leave, and the tests that run
# under Wine wait for it at the end.
windows_build=""
windows_job=""
release_job=""
# Whatever ends the run stops what it started: the Windows build runs in a
# session of its own, so that its whole tree of builds can be stopped.
cleanup() {
    [ -z "$windows_job" ] || kill -- "-$windows_job" 2>/dev/null || true
    [ -z "$release_job" ] || kill -- "-$release_job" 2>/dev/null || true
    stop_started
}
trap cleanup EXIT
if [ "${SEALUME_SKIP_WINDOWS:-0}" != 1 ]; then
    windows_build=$(pwd)/build-windows
    windows_log=$(mktemp)
    setsid chrt --idle 0 windows/build.sh "$windows_build" >/dev/null 2>"$windows_log" &
    windows_job=$!
    echo "Windows build started in the background (log: $windows_log)"
fi

# Debian 13's root, made from Debian's packages on the first run and cached
# (scripts/release-root.sh): made in the background too, as it mostly
# waits for the mirror and for dpkg. Its tests run after this release's.
if [ "${SEALUME_SKIP_RELEASES:-0}" != 1 ]; then
    release_log=$(mktemp)
    setsid chrt --idle 0 bash -c 'source scripts/release-root.sh && release_root trixie' >/dev/null 2>"$release_log" &
    release_job=$!
    echo "Debian 13 root being readied in the background (log: $release_log)"
fi

build=${SEALUME_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DSEALUME_WINDOWS_BUILD="$windows_build" >/dev/null
cmake --build "$build" -j"$(nproc)"

# The same suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report from our code fails the run.
sanitized=""
if [ "${SEALUME_SKIP_SANITIZERS:-0}" != 1 ]; then
    sanitized=${SEALUME_SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DSEALUME_SANITIZE=ON >/dev/null
    cmake --build "$sanitized" -j"$(nproc)"
fi

# The in-process tests share one private X server; the tests that drive the
# executable from outside start their own.
start_display xvfb -screen 0 1280x1024x24 || fail "no X server for the tests"
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# The dialogs name the build's day and month in the system locale's words;
# the tests know the English ones.
export LC_ALL=C.UTF-8

# run_suite DIR TIMEOUT [CTEST-ARGS...]: runs CTest in DIR. Everything a test
# needs is installed here, so a test that skips fails the run as well.
run_suite() {
    local dir=$1 timeout=$2 results status=0 skipped
    shift 2
    results="$(cd "$dir" && pwd)/Testing/sealume-results.xml"
    rm -f "$results"
    (cd "$dir" && ctest --output-on-failure --timeout "$timeout" --output-junit "$results" "$@") || status=$?
    skipped=$(sed -n 's/^[[:space:]]*<testcase name="\([^"]*\)".* status="notrun".*/\1/p' "$results" 2>/dev/null || true)
    if [ -n "$skipped" ]; then
        echo "FAIL: these tests skipped, which no test may do here:" $skipped >&2
        echo "      (their output is in $dir/Testing/Temporary/LastTest.log)" >&2
        status=1
    fi
    return $status
}

status=0
if [ "$release_pass" = 1 ]; then
    run_suite "$build" 600 --label-exclude 'windows|portable|debian12|fresh' || status=$?
    exit $status
fi
run_suite "$build" 600 --label-exclude windows || status=$?

if [ -n "$sanitized" ]; then
    (
        # The leak check at exit scans the blocks of thread-local storage
        # that libraries loaded later (Mesa's) get through __tls_get_addr,
        # as the runtime recorded them. Now and then one record holds a
        # range that is no memory at all, beginning near address 0x1000,
        # and the check crashes on it ("Tracer caught signal 11"). Without
        # that interception there are no such records; what these blocks
        # alone point to is then not counted as reachable, so the check can
        # report more, never less.
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0
        export LSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizers.supp:print_suppressions=0"
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        # Start-up and the leak check at exit take longer: stretch the time
        # limits of the tests that run the executable.
        export SEALUME_TEST_TIME_FACTOR=2
        run_suite "$sanitized" 900
    ) || status=$?
fi

# await_background PID LOG: shows LOG as it grows until the background job
# PID ends; returns the job's status.
await_background() {
    local follower status=0
    tail -n +1 -f --pid="$1" "$2" &
    follower=$!
    wait "$1" || status=$?
    wait "$follower" 2>/dev/null || true
    return $status
}

# The Linux tests again on Debian 13, built with Qt 6 in its root.
if [ -n "$release_job" ]; then
    echo "Waiting for the Debian 13 root..."
    release_status=0
    await_background "$release_job" "$release_log" || release_status=$?
    release_job=""
    rm -f "$release_log"
    source scripts/release-root.sh
    # Made now, the root is found in the cache at once.
    if [ "$release_status" -eq 0 ] && root=$(release_root trixie); then
        echo "== Debian 13 (Qt 6), in $root"
        in_release_root "$root" "$(pwd)" env SEALUME_RELEASE_PASS=1 \
            SEALUME_BUILD_DIR="${SEALUME_RELEASE_BUILD_DIR:-build-debian13}" ./test.sh || status=$?
    else
        echo "FAIL: the Debian 13 root could not be made" >&2
        status=1
    fi
fi

# The tests of the Windows build, under Wine, once that build is done.
if [ -n "$windows_job" ]; then
    echo "Waiting for the Windows build..."
    windows_status=0
    await_background "$windows_job" "$windows_log" || windows_status=$?
    windows_job=""
    rm -f "$windows_log"
    if [ "$windows_status" -eq 0 ]; then
        # Each runs in a Wine prefix of its own, and mostly waits for Wine.
        run_suite "$build" 600 --label-regex windows -j"$(nproc)" || status=$?
    else
        echo "FAIL: the Windows build failed" >&2
        status=1
    fi
fi
exit $status
