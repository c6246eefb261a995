#!/usr/bin/env bash
# Checks that every C++ file of the repository follows .clang-format, with
# the clang-format that deps.sh installs (clang-format-14: another version
# formats some lines differently). Lists each file that differs and fails.
# Usage: check_format.sh [--fix]   (--fix formats the files in place)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
format=clang-format-14
if ! command -v "$format" >/dev/null; then
  echo "Falta $format: bash scripts/deps.sh test lo instala" >&2
  exit 1
fi
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -v '^tests/data/')
else
  mapfile -t files < <(find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | grep -v '^tests/data/' | sort)
fi
if [[ "${1:-}" == "--fix" ]]; then
  "$format" -i "${files[@]}"
  exit 0
fi
# One run over every file; each line it reports names its file first.
mapfile -t differ < <("$format" --dry-run "${files[@]}" 2>&1 | grep -E '^[^ :]+:[0-9]+:[0-9]+: (warning|error):' |
  cut -d: -f1 | sort -u)
if ((${#differ[@]})); then
  echo "Estos archivos no siguen .clang-format (bash scripts/check_format.sh --fix los formatea):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "Formato: ${#files[@]} archivos siguen .clang-format"
