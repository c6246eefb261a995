#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGH_TESTS=OFF -DGH_BENCH=OFF >/dev/null
cmake --build "$root/build" --target glimmerholt
save_dir="${XDG_DATA_HOME:-$HOME/.local/share}/glimmerholt"
mkdir -p "$save_dir"
exec "$root/build/glimmerholt" --save-dir "$save_dir" "$@"
