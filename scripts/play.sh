#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" build
echo "Preparando la compilación en $root/build…"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGH_TESTS=OFF -DGH_BENCH=OFF |
  grep -E '^-- (Configuring done|Generating done|Build files)' || true
# render_world is the README's picture tool; it shares the game's objects.
cmake --build "$root/build" --target glimmerholt render_world
# A --save-dir of the player's own wins; only without one is the default
# data folder made and used.
for arg in "$@"; do
  if [ "$arg" = "--save-dir" ]; then exec "$root/build/glimmerholt" "$@"; fi
done
save_dir="${XDG_DATA_HOME:-$HOME/.local/share}/glimmerholt"
mkdir -p "$save_dir"
exec "$root/build/glimmerholt" --save-dir "$save_dir" "$@"
