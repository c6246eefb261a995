#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them, each test
# with a virtual display of its own. Prints the build's and the suite's
# times, the slowest tests and every skipped test with its reason; a test
# skipped for want of something this set-up gives (a program or library
# scripts/deps.sh installs, its locale, a display with GLX) fails the run
# (scripts/skipped_tests.py).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-test"
jobs="${GH_JOBS:-$(nproc)}"
bash "$root/scripts/deps.sh" test
# A file that differs from .clang-format fails the run before the build.
bash "$root/scripts/check_format.sh"

# A second clone on the same machine compiles from the same cache: paths
# under the checkout are hashed relative to it.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

build_start=$(date +%s)
# The game's code is optimised, with line tables for the sanitizers'
# reports; the tests' and benchmarks' own code is compiled quickly (-Og).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DGH_SANITIZE=ON -DGH_WERROR=ON -DGH_TESTS=ON -DGH_BENCH=ON -DGH_BENCH_CODE_FLAGS=-Og \
  -DGH_CCACHE="${GH_CCACHE:-ON}" >/dev/null
cmake --build "$build" -j "$jobs"
build_end=$(date +%s)

# The virtual displays: one per parallel test, handed out by ctest. The
# servers run with -noreset: a server would otherwise reset whenever its
# last client leaves, and a test connecting during the reset finds none.
xvfb_pids=()
cleanup() { for p in "${xvfb_pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
displays_file="$build/displays.json"
ids=()
for ((i = 0; i < jobs; ++i)); do
  fifo="$(mktemp -u)"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  read -r disp <"$fifo"; rm -f "$fifo"
  ids+=("{\"id\": \"$disp\", \"slots\": 1}")
done
printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "$(IFS=,; echo "${ids[*]}")" >"$displays_file"
export DISPLAY=":${disp}"
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

cd "$build"
# Each suite writes its results here (tests/suites.cmake); those of an
# earlier run must not show in this one's list of skipped tests.
rm -rf "$build/gtest-results"
suite_start=$(date +%s)
status=0
ctest --output-on-failure -j "$jobs" --resource-spec-file "$displays_file" --output-junit "$build/suite.xml" "$@" || status=$?
suite_end=$(date +%s)

echo
echo "Compilación: $((build_end - build_start)) s; pruebas: $((suite_end - suite_start)) s"
if [[ -f "$build/suite.xml" ]]; then
  python3 - "$build/suite.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
cases = [(float(c.get("time", "0")), c.get("name", "")) for c in ET.parse(sys.argv[1]).iter("testcase")]
print("Las 15 pruebas más lentas:")
for seconds, name in sorted(cases, reverse=True)[:15]:
    print(f"  {seconds:8.2f} s  {name}")
PY
fi
python3 "$root/scripts/skipped_tests.py" "$build/gtest-results" || status=1
exit "$status"
