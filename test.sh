#!/usr/bin/env bash
# Builds Sealume and runs every test through CTest under a private Xvfb with
# Mesa's software OpenGL. Exits with CTest's status.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test

build=${SEALUME_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

# The in-process tests share one private X server; the tests that drive the
# executable from outside start their own.
fdfile=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$fdfile"' EXIT
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")"
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

status=0
(cd "$build" && ctest --output-on-failure --timeout 600) || status=$?
exit $status
