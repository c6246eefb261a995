#!/usr/bin/env bash
# Checks the test run's list of skipped tests (scripts/skipped_tests.py):
# on suite results written here in the shape GoogleTest 1.12 gives with
# --gtest_output=xml, and on a real suite run with a program the set-up
# installs taken off the PATH. ctest runs it with the other tests
# (tests/CMakeLists.txt).
#
#   bash scripts/skipped_tests_check.sh [build-test/tests/audio_tests]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
summary="$root/scripts/skipped_tests.py"
work="$(mktemp -d /tmp/gh_skipped_XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FALLO: $*" >&2
  failures=$((failures + 1))
}

# One suite's results: $1 the file, $2 the suite, then name|reason pairs
# (an empty reason: the test passed).
suite() {
  local file="$1" suite="$2"
  shift 2
  mkdir -p "$(dirname "$file")"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuites tests=\"$#\" failures=\"0\" disabled=\"0\" errors=\"0\" time=\"0\" name=\"AllTests\">"
    echo "  <testsuite name=\"$suite\" tests=\"$#\" failures=\"0\" disabled=\"0\" skipped=\"0\" errors=\"0\" time=\"0\">"
    local pair name reason
    for pair in "$@"; do
      name="${pair%%|*}" reason="${pair#*|}"
      if [[ "$pair" != *"|"* ]]; then
        echo "    <testcase name=\"$name\" file=\"t.cpp\" line=\"1\" status=\"run\" result=\"completed\" time=\"0\" classname=\"$suite\" />"
      else
        echo "    <testcase name=\"$name\" file=\"t.cpp\" line=\"2\" status=\"run\" result=\"skipped\" time=\"0\" classname=\"$suite\">"
        echo "      <skipped message=\"t.cpp:2&#x0A;$reason\"><![CDATA[t.cpp:2"
        echo "$reason]]></skipped>"
        echo "    </testcase>"
      fi
    done
    echo "  </testsuite>"
    echo "</testsuites>"
  } >"$file"
}

# Runs the summary on folder $1; $2 the exit status it must end with, then
# lines its output must hold.
expect() {
  local folder="$1" want="$2" got=0 out
  shift 2
  out="$(python3 "$summary" "$folder")" || got=$?
  [[ "$got" == "$want" ]] || fail "$folder: terminó con $got, no con $want"$'\n'"$out"
  local line
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$out" || fail "$folder: falta la línea «$line» en"$'\n'"$out"
  done
}

# Nothing skipped.
suite "$work/none/core/JsonReader.xml" JsonReader "ReadsNumbers"
expect "$work/none" 0 "Pruebas saltadas: ninguna"

# Skips for what no set-up gives are listed and pass.
suite "$work/allowed/net/LanPlay.xml" LanPlay "AHostAndAGuest|el puerto 27015 está ocupado" "Quits"
suite "$work/allowed/models/ExportFixture.xml" ExportFixture "FailuresEndNonZero|root writes into read-only folders"
expect "$work/allowed" 0 "Pruebas saltadas: 2" \
  "  models: ExportFixture.FailuresEndNonZero: root writes into read-only folders" \
  "  net: LanPlay.AHostAndAGuest: el puerto 27015 está ocupado"

# A skip for want of what the set-up installs fails the run, named with its
# reason, in a parameterised suite as well; so does a skip without a reason.
cp -r "$work/allowed" "$work/tool"
suite "$work/tool/app/Cases_Window.xml" Cases/Window "Keys/0" "Keys/1|xdotool not installed"
expect "$work/tool" 1 "Pruebas saltadas: 3" \
  "  app: Cases/Window.Keys/1: xdotool not installed  [FALLA]" \
  "  net: LanPlay.AHostAndAGuest: el puerto 27015 está ocupado"
suite "$work/silent/core/JsonReader.xml" JsonReader "NumbersIgnoreTheLocale|"
expect "$work/silent" 1 "  core: JsonReader.NumbersIgnoreTheLocale: (sin motivo)  [FALLA]"

# A real suite with sox taken off the PATH: its test skips, and the list
# names it and fails the run.
if [[ $# -ge 1 ]]; then
  program="$1"
  farm="$work/bin"
  mkdir -p "$farm"
  IFS=: read -ra dirs <<<"$PATH"
  for dir in "${dirs[@]}"; do
    # Links to all of the folder's programs, an earlier folder's first.
    if [[ -d "$dir" ]]; then cp -sn "$dir"/* "$farm"/ 2>/dev/null || true; fi
  done
  rm -f "$farm/sox"
  test="AlsaOutput.PositionedEffectReachesTheDeviceAtItsGains"
  status=0
  env -u GH_SKIPPED_EXIT PATH="$farm" "$program" --gtest_filter="$test" \
    --gtest_output="xml:$work/real/audio/AlsaOutput.xml" >"$work/real.txt" 2>&1 || status=$?
  [[ "$status" == 0 ]] || fail "$test terminó con $status"$'\n'"$(cat "$work/real.txt")"
  expect "$work/real" 1 "Pruebas saltadas: 1" "  audio: $test: sox is not installed  [FALLA]"
fi

if ((failures)); then exit 1; fi
echo "La lista de pruebas saltadas nombra cada una con su motivo y falla cuando falta algo de la preparación"
