#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/*.cpp) with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer and runs each one for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [target names...]
# Corpora grow in build-fuzz/corpus/<name>, seeded from fuzz/corpus/<name>
# and, for the JSON reader, the shared conformance files when present.
# Findings (crash-*, leak-*, timeout-*) are left in build-fuzz/findings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
secs="${1:-60}"
shift || true

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DGH_FUZZ=ON -DGH_TESTS=OFF -DGH_BENCH=OFF >/dev/null

if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" -j "${GH_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [[ -d "$root/fuzz/corpus/$t" ]] && seeds+=("$root/fuzz/corpus/$t")
  shared="$root/../shared/testdata/json/test_parsing"
  if [[ "$t" == json_* && -d "$shared" ]]; then seeds+=("$shared"); fi
  dict=()
  [[ -f "$root/fuzz/$t.dict" ]] && dict=("-dict=$root/fuzz/$t.dict")
  echo "== fuzz_$t for ${secs}s"
  if ! "$build/fuzz/fuzz_$t" "$corpus" "${seeds[@]}" "${dict[@]}" \
      -max_total_time="$secs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/findings/$t-" -print_final_stats=1; then
    echo "!! fuzz_$t found a problem; see $build/findings"
    status=1
  fi
done
exit $status
