#!/usr/bin/env bash
# The game's frame as a player on a machine without a GPU meets it: the
# release build under Xvfb at 1280x720 with Mesa's software rasteriser, a
# fresh save folder and a settings file of the chosen preset and view
# distance, standing still or flying forward for a number of seconds. The
# game appends every frame's figures to the file GLIMMERHOLT_FRAME_LOG
# names; this script sums them up: median and p90 frame time, frames per
# second, draws and triangles per frame, GPU milliseconds per pass and the
# process's peak memory, with the other engine's figures measured on this
# machine beside ours.
#
#   bash bench/frame_rate.sh [--preset defecto|Baja|Media|Alta|Ultra|Titán|Dioses]
#                            [--view N] [--mode standing|flying] [--seconds N]
#                            [--settle N] [--extra '"lodFrom": 2, "lodFarFrom": 4']
#                            [--exe build-rel/glimmerholt] [--seed N] [--cpus 0,1] [--finish] [--keep]
#                            [--player]
#
# "defecto" writes no graphics block: the values a settings file without one
# gives. Standing waits (at most --settle seconds, default 240) for the land
# around the hero to finish loading first; flying starts at once, as the
# land streaming in is part of what flying costs. --cpus pins the game (and
# the rasteriser's threads) to those cores. The machine is shared: compare
# runs interleaved under the same load, which is printed. The GPU time of a
# pass comes from timer queries; on the software rasteriser those see only
# its rasterising threads, not the vertex shading and binning done during
# the draw calls, so --finish makes each pass wait for the GL and read the
# clock instead (the frame then costs a little more) and counts each pass's
# fragment shader runs (a software rasteriser runs it on whole 4 x 4 blocks,
# so small triangles cost more runs than their pixels). Developer mode is on
# for the flight key, and it draws the performance overlay; --player leaves
# it off (standing only) to measure the frame a player sees.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="defecto"
view=6
mode="standing"
seconds=30
settle=240
extra=""
exe="$root/build-rel/glimmerholt"
seed=4242
keep=0
cpus=""
finish=0
dev=true
while [[ $# -gt 0 ]]; do
  case "$1" in
    --preset) preset="$2"; shift 2 ;;
    --view) view="$2"; shift 2 ;;
    --mode) mode="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    --extra) extra="$2"; shift 2 ;;
    --exe) exe="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --finish) finish=1; shift ;;
    --keep) keep=1; shift ;;
    --player) dev=false; shift ;;
    *) echo "opción desconocida: $1" >&2; exit 2 ;;
  esac
done
case "$mode" in standing|flying) ;; *) echo "--mode es standing o flying" >&2; exit 2 ;; esac
if [[ "$dev" == false && "$mode" == flying ]]; then echo "--player sólo de pie: volar necesita el modo desarrollador" >&2; exit 2; fi
for tool in Xvfb xdotool xprop python3; do
  command -v "$tool" >/dev/null || { echo "falta $tool" >&2; exit 2; }
done
if [[ ! -x "$exe" ]]; then
  echo "no está el ejecutable $exe: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel glimmerholt" >&2
  exit 2
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

work="$(mktemp -d /tmp/gh_frame_rate_XXXXXX)"
xvfb_pid=""
game_pid=""
cleanup() {
  if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [[ "$keep" == 1 ]]; then echo "carpeta de la medida: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

# A display of our own, so nothing else draws on it or takes the keys.
fifo="$work/display.fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display_number"

# The settings: the preset's graphics block (read from the game's own table
# of presets), the view distance, developer mode for the flight key and the
# overlay, and no frame limit.
graphics="$(python3 - "$root/src/app/settings.h" "$preset" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
preset = sys.argv[2]
if preset == "defecto":
    print("")
    sys.exit(0)
names = re.findall(r'\{"(\w+)", true\}|\{"(\w+)", false\}', text)
effects = [a or b for a, b in names][:10]
rows = re.findall(r'\{"([^"]+)", \{([a-z, ]+)\}, (\d+), (\d+), (\d+)\}', text)
for name, switches, msaa, horizon, _view in rows:
    if name == preset:
        values = [s.strip() for s in switches.split(",")]
        pairs = [f'"{e}": {v}' for e, v in zip(effects, values)]
        pairs += [f'"msaa": {msaa}', f'"horizonKm": {horizon}']
        print('"graphics": {' + ", ".join(pairs) + "}")
        sys.exit(0)
sys.exit("no hay un preajuste " + preset + "; los que hay: defecto, " + ", ".join(r[0] for r in rows))
PY
)"
mkdir -p "$work/partidas"
settings="{\"formatVersion\": 1, \"viewDistance\": $view, \"devMode\": $dev, \"maxFps\": 0"
[[ -n "$graphics" ]] && settings="$settings, $graphics"
[[ -n "$extra" ]] && settings="$settings, $extra"
settings="$settings}"
printf '%s\n' "$settings" >"$work/partidas/settings.json"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/partidas/settings.json"

frames="$work/frames.txt"
log="$work/partidas/informes/registro.txt"
(
  cd "$work"
  export LIBGL_ALWAYS_SOFTWARE=1 GLIMMERHOLT_FRAME_LOG="$frames" LANG=es_ES.UTF-8
  [[ "$finish" == 1 ]] && export GLIMMERHOLT_PASS_FINISH=1
  unset GLIMMERHOLT_DISCORD_IPC GLIMMERHOLT_LANG
  pin=()
  [[ -n "$cpus" ]] && pin=(taskset -c "$cpus")
  exec "${pin[@]}" "$exe" --save-dir "$work/partidas" >"$work/stdout.txt" 2>"$work/stderr.txt"
) &
game_pid=$!

window=""
title_of() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
# Waits until the title starts with $1; gives up after $2 seconds.
wait_title() {
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    kill -0 "$game_pid" 2>/dev/null || { echo "el juego terminó antes de tiempo" >&2; tail -5 "$work/stderr.txt" >&2; exit 1; }
    if [[ -z "$window" ]]; then
      for id in $(xdotool search --pid "$game_pid" 2>/dev/null); do
        xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q Glimmerholt && window="$id"
      done
    fi
    if [[ -n "$window" && "$(title_of)" == "$1"* ]]; then return 0; fi
    sleep 0.2
  done
  echo "no llegó la ventana «$1» (título: $(title_of))" >&2
  exit 1
}
keys() { xdotool key --delay 150 "$@"; }

wait_title "Glimmerholt · Menú" 120
xdotool windowfocus --sync "$window" 2>/dev/null || true
keys Return  # Jugar
wait_title "Glimmerholt · Mundos" 60
keys Return  # Crear mundo nuevo
wait_title "Glimmerholt · Mundo nuevo" 60
keys Return
xdotool type --delay 150 "$seed"
keys Return Return  # Crear y jugar
wait_title "Glimmerholt | FPS:" 600
start_clock=$SECONDS

# The frame log's lines so far (its header and the arrival).
line_count() { if [[ -f "$frames" ]]; then wc -l <"$frames"; else echo 0; fi; }
if [[ "$mode" == "standing" ]]; then
  end=$((SECONDS + settle))
  loaded=0
  while ((SECONDS < end)); do
    sleep 2
    # Loaded when the last second's frames all say so.
    if [[ -f "$frames" ]] && tail -n 3 "$frames" | grep -v '^#' | awk '{ if ($4 != 0) bad = 1 } END { exit bad }'; then
      loaded=1
      break
    fi
  done
  load_seconds=$((SECONDS - start_clock))
  [[ "$loaded" == 1 ]] || echo "aviso: la tierra no terminó de cargar en $settle s; se mide igualmente" >&2
  sleep 2
  from=$(line_count)
  sleep "$seconds"
  to=$(line_count)
else
  load_seconds=0
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  keys f  # volar
  xdotool keydown space
  sleep 1.5
  xdotool keyup space
  from=$(line_count)
  xdotool keydown w
  sleep "$seconds"
  to=$(line_count)
  xdotool keyup w
fi
sleep 1.2
# The picture at the end, overlay included, beside the log when kept.
if [[ "$keep" == 1 ]] && command -v import >/dev/null; then import -window "$window" "$work/pantalla.png" 2>/dev/null || true; fi
peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || echo 0)
load="$(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$frames" "$from" "$to" "$view" "$mode" "$preset" "$peak_kib" "$load" "$load_seconds" "$extra" "$finish" <<'PY'
import math, statistics, sys
path, first, last, view, mode, preset, peak_kib, load, load_seconds, extra, finish = sys.argv[1:]
first, last, view = int(first), int(last), int(view)
lines = open(path).read().splitlines()
header = next(l for l in lines if l.startswith("#")).split()[1:]
rows = [l.split() for l in lines[first:last] if l and not l.startswith("#")]
if not rows:
    sys.exit("no se anotó ningún cuadro")
col = {name: i for i, name in enumerate(header)}
ms = sorted(float(r[0]) for r in rows)
n = len(ms)
median = statistics.median(ms)
p90 = ms[max(1, math.ceil(0.9 * n)) - 1]
fps = n * 1000.0 / sum(ms)
draws = statistics.mean(int(r[1]) for r in rows)
tris = statistics.mean(int(r[2]) for r in rows)
loading = sum(1 for r in rows if r[3] != "0") / n
passes = [h[4:] for h in header if h.startswith("gpu_")]
print(f"preajuste {preset}  vista {view} ({view * 32} bloques)  {'de pie' if mode == 'standing' else 'volando hacia delante'}"
      + (f"  extra {extra}" if extra else ""))
print(f"carga (uptime) {load}" + (f"  tierra cargada en {load_seconds} s" if mode == "standing" else ""))
print(f"cuadros {n}  mediana {median:.1f} ms  p90 {p90:.1f} ms  máx {ms[-1]:.1f} ms  {fps:.1f} FPS"
      f"  (cargando tierra en el {100 * loading:.0f} % de los cuadros)")
print(f"por cuadro: {draws:.0f} dibujos  {tris / 1e6:.3f} M triángulos")
print(f"memoria máxima del proceso {int(peak_kib) / 1024:.0f} MiB")
timed = [r for r in rows if r[col["gpu_" + passes[0]]] != "-1"]
counted = [r for r in rows if "frag_" + passes[0] in col and r[col["frag_" + passes[0]]] != "-1"]
print("pase   " + ("ms con glFinish" if finish == "1" else "    GPU ms") + "   dibujos   k triángulos"
      + ("   k fragmentos" if counted else ""))
total = 0.0
for p in passes:
    g = statistics.mean(float(r[col["gpu_" + p]]) for r in timed) if timed else -1
    d = statistics.mean(int(r[col["dib_" + p]]) for r in rows)
    t = statistics.mean(int(r[col["tri_" + p]]) for r in rows)
    total += max(g, 0)
    f = f"{statistics.mean(int(r[col['frag_' + p]]) for r in counted) / 1000:15.0f}" if counted else ""
    print(f"{p:<9} {g:12.2f} {d:9.0f} {t / 1000:12.1f}{f}")
print(f"{'total':<9} {total:12.2f}" + ("" if timed else "  (sin consultas de tiempo)"))
# The other engine at the same range, measured side by side on this machine
# (software rasteriser, 1280x720, the same two cores).
other = {(6, "flying"): ("88–94 FPS (9.2–9.9 ms)", 0.27), (6, "standing"): ("43–49 FPS", 0.27),
         (12, "flying"): ("10 FPS (89–95 ms)", 1.16), (12, "standing"): ("8–11 FPS", 1.16)}
if (view, mode) in other:
    figure, other_tris = other[(view, mode)]
    low = float(figure.split("–")[0].split()[0])
    print(f"Luanti 5.6 a la misma distancia: {figure}, {other_tris} M triángulos por cuadro;"
          f" razón de FPS nuestra/suya {fps / low:.2f} (frente a su mínimo), triángulos {tris / 1e6 / other_tris:.1f}×")
PY
