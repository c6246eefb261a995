#!/usr/bin/env bash
# Installs what is missing, builds the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them with a virtual display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-test"
bash "$root/scripts/deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGH_SANITIZE=ON -DGH_WERROR=ON -DGH_TESTS=ON -DGH_BENCH=ON \
  -DGH_CCACHE="${GH_CCACHE:-OFF}"
cmake --build "$build" -j "${GH_JOBS:-$(nproc)}"

# A virtual display for the window, GL and server tests. -noreset: the
# server would otherwise reset whenever its last client leaves, and a test
# that connects during the reset finds no display.
xvfb_pid=""
cleanup() { if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [[ -z "${GH_KEEP_DISPLAY:-}" ]]; then
  fifo="$(mktemp -u)"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r disp <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$disp"
fi
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$build"
ctest --output-on-failure -j "${GH_JOBS:-$(nproc)}" "$@"
