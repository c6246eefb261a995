#!/usr/bin/env bash
# The game's frame as a player on a machine without a GPU meets it: the
# release build under Xvfb at 1280x720 with Mesa's software rasteriser, a
# fresh save folder and a settings file of the chosen preset and view
# distance, standing still or flying level over the land for a number of
# seconds. When Luanti (Debian's `minetest` package) is installed, it runs
# in the same invocation at the same range (view x 32 blocks, its generate
# and send distances raised to cover it, no frame cap), on the same cores,
# in the same window size, the runs interleaved: ours, Luanti's, ours...
#
# Both programs run under the same preload library (bench/swap_count.c),
# which times each buffer swap and counts the draw calls, draws and
# triangles between two swaps; from it come the frames per second, median
# and p90 frame time, calls, draws and triangles of both, and their ratio. A
# multi-draw call counts once among the calls and once per sub-draw among
# the draws. The game also appends every frame's own figures to the file
# GLIMMERHOLT_FRAME_LOG names; from it come the GPU milliseconds per pass
# and whether land was loading.
#
#   bash bench/frame_rate.sh [--preset defecto|Baja|Media|Alta|Ultra|Titán|Dioses]
#                            [--view N] [--mode standing|flying] [--seconds N]
#                            [--settle N] [--extra '"lodFrom": 2, "lodFarFrom": 4']
#                            [--exe build/glimmerholt] [--seed N] [--cpus 6,7] [--finish] [--keep]
#                            [--player] [--rounds N] [--no-luanti] [--first-start]
#
# "defecto" writes no graphics block: the values a settings file without one
# gives. --first-start writes no settings file at all: the game chooses, as
# on a player's first start (then --preset and --view are what it chose, not
# asked). Standing waits (at most --settle seconds, default 240) for the land
# around the hero to finish loading first (Luanti: until its triangles stop
# growing); flying starts at once, as the land streaming in is part of what
# flying costs. --cpus pins both programs (and the rasteriser's threads,
# LP_NUM_THREADS set to their count) to those cores. The machine may be
# shared: the load is printed with every run. The GPU time of a pass comes
# from timer queries; on the software rasteriser those see only its
# rasterising threads, not the vertex shading and binning done during the
# draw calls, so --finish makes each pass wait for the GL and read the clock
# instead (the frame then costs a little more) and counts each pass's
# fragment shader runs. Developer mode is on for the flight key, and it
# draws the performance overlay; --player leaves it off (standing only) to
# measure the frame a player sees.
#
# Flying, Luanti's player has the fly, fast and noclip privileges and flies
# fast at the game's own flight speed (the hero's walk of 8.5 blocks a
# second, times 1.5), through hills as the game's developer flight does; its
# saved position before and after the flight must show it flew at least
# half the distance that speed covers, or no ratio is printed.
#
# Luanti for the comparison (never needed by the game): apt-get install -y minetest
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="defecto"
view=6
mode="standing"
seconds=30
settle=240
extra=""
exe="$root/build/glimmerholt"
seed=4242
keep=0
cpus=""
finish=0
dev=true
rounds=1
luanti=auto
first_start=0
# Blocks a second: the game's flight without the sprint key.
fly_speed=12.75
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
    --rounds) rounds="$2"; shift 2 ;;
    --no-luanti) luanti=no; shift ;;
    --first-start) first_start=1; shift ;;
    *) echo "opción desconocida: $1" >&2; exit 2 ;;
  esac
done
case "$mode" in standing|flying) ;; *) echo "--mode es standing o flying" >&2; exit 2 ;; esac
if [[ "$dev" == false && "$mode" == flying ]]; then echo "--player sólo de pie: volar necesita el modo desarrollador" >&2; exit 2; fi
if [[ "$first_start" == 1 && "$mode" == flying ]]; then echo "--first-start sólo de pie: volar necesita el modo desarrollador" >&2; exit 2; fi
for tool in Xvfb xdotool xprop python3 cc; do
  command -v "$tool" >/dev/null || { echo "falta $tool" >&2; exit 2; }
done
if [[ ! -x "$exe" ]]; then
  echo "no está el ejecutable $exe: cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build glimmerholt" >&2
  exit 2
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
luanti_exe=""
if [[ "$luanti" == auto ]]; then
  for candidate in /usr/games/minetest "$(command -v minetest 2>/dev/null || true)"; do
    if [[ -n "$candidate" && -x "$candidate" ]]; then luanti_exe="$candidate"; break; fi
  done
fi

work="$(mktemp -d /tmp/gh_frame_rate_XXXXXX)"
xvfb_pid=""
run_pid=""
stop_run() {
  if [[ -n "$run_pid" ]] && kill -0 "$run_pid" 2>/dev/null; then
    kill "$run_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$run_pid" 2>/dev/null || true
  fi
  run_pid=""
}
cleanup() {
  stop_run
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [[ "$keep" == 1 ]]; then echo "carpeta de la medida: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/swap_count.so" "$root/bench/swap_count.c" -ldl

# A display of our own, so nothing else draws on it or takes the keys.
fifo="$work/display.fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display_number"

# The rasteriser's threads: one per pinned core.
lp_threads=2
if [[ -n "$cpus" ]]; then lp_threads=$(python3 -c 'import sys
n = 0
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    n += int(b or a) - int(a) + 1
print(n)' "$cpus"); fi
pin=()
[[ -n "$cpus" ]] && pin=(taskset -c "$cpus")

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

window=""
title_of() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
# Waits until the title starts with $1 ($3 names the program's windows);
# gives up after $2 seconds.
wait_title() {
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    kill -0 "$run_pid" 2>/dev/null || { echo "el programa terminó antes de tiempo" >&2; tail -5 "$run_dir/stderr.txt" >&2; exit 1; }
    if [[ -z "$window" ]]; then
      for id in $(xdotool search --pid "$run_pid" 2>/dev/null); do
        xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q "$3" && window="$id"
      done
    fi
    if [[ -n "$window" && "$(title_of)" == "$1"* ]]; then return 0; fi
    sleep 0.2
  done
  echo "no llegó la ventana «$1» (título: $(title_of))" >&2
  exit 1
}
keys() { xdotool key --delay 150 "$@"; }
line_count() { if [[ -f "$1" ]]; then wc -l <"$1"; else echo 0; fi; }

# Flies level from where the hero or player stands: up for a moment, then
# forward for --seconds. $1 is the look's pitch to undo (pixels of mouse
# motion upwards), $2 the flight key (none: it flies from the start).
fly_level() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  if [[ -n "$2" ]]; then keys "$2"; fi
  if (("$1" > 0)); then
    xdotool mousemove --window "$window" 640 360
    sleep 0.3
    xdotool mousemove_relative -- 0 "-$1"
    sleep 0.5
  fi
  xdotool keydown space
  sleep 1.5
  xdotool keyup space
  from=$(line_count "$swaps")
  [[ -n "${frames:-}" ]] && own_from=$(line_count "$frames")
  xdotool keydown w
  sleep "$seconds"
  to=$(line_count "$swaps")
  [[ -n "${frames:-}" ]] && own_to=$(line_count "$frames")
  xdotool keyup w
}

# One run of the game; leaves its figures in $run_dir.
run_game() {
  run_dir="$1"
  mkdir -p "$run_dir/partidas"
  if [[ "$first_start" == 0 ]]; then
    local settings="{\"formatVersion\": 1, \"viewDistance\": $view, \"devMode\": $dev, \"maxFps\": 0"
    [[ -n "$graphics" ]] && settings="$settings, $graphics"
    [[ -n "$extra" ]] && settings="$settings, $extra"
    settings="$settings}"
    printf '%s\n' "$settings" >"$run_dir/partidas/settings.json"
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$run_dir/partidas/settings.json"
  fi
  frames="$run_dir/frames.txt"
  swaps="$run_dir/swaps.txt"
  window=""
  (
    cd "$run_dir"
    export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="$lp_threads" GLIMMERHOLT_FRAME_LOG="$frames" LANG=es_ES.UTF-8
    export LD_PRELOAD="$work/swap_count.so" SWAP_COUNT_LOG="$swaps"
    [[ "$finish" == 1 ]] && export GLIMMERHOLT_PASS_FINISH=1
    unset GLIMMERHOLT_DISCORD_IPC GLIMMERHOLT_LANG
    exec "${pin[@]}" "$exe" --save-dir "$run_dir/partidas" >"$run_dir/stdout.txt" 2>"$run_dir/stderr.txt"
  ) &
  run_pid=$!
  wait_title "Glimmerholt · Menú" 120 Glimmerholt
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  keys Return  # Jugar
  wait_title "Glimmerholt · Mundos" 60 Glimmerholt
  keys Return  # Crear mundo nuevo
  wait_title "Glimmerholt · Mundo nuevo" 60 Glimmerholt
  keys Return
  xdotool type --delay 150 "$seed"
  local created=$SECONDS
  keys Return Return  # Crear y jugar
  wait_title "Glimmerholt | " 600 Glimmerholt
  local first_frame=$((SECONDS - created))
  local start_clock=$SECONDS
  local load_seconds=0
  if [[ "$mode" == "standing" ]]; then
    local end=$((SECONDS + settle)) loaded=0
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
    from=$(line_count "$swaps")
    own_from=$(line_count "$frames")
    sleep "$seconds"
    to=$(line_count "$swaps")
    own_to=$(line_count "$frames")
  else
    # The new hero looks 0.35 rad down; 0.0025 rad a pixel at sensitivity 1.
    fly_level 140 f
  fi
  sleep 1.2
  if [[ "$keep" == 1 ]] && command -v import >/dev/null; then import -window "$window" "$run_dir/pantalla.png" 2>/dev/null || true; fi
  local peak_kib
  peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$run_pid/status" 2>/dev/null || echo 0)
  printf '%s %s %s %s %s %s %s %s\n' "$from" "$to" "$own_from" "$own_to" "$peak_kib" "$load_seconds" "$first_frame" \
    "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ,)" >"$run_dir/run.txt"
  grep -a "Primer arranque\|Sin tarjeta" "$run_dir/partidas/informes/registro.txt" >"$run_dir/first_start.txt" 2>/dev/null || true
  [[ -f "$run_dir/partidas/settings.json" ]] && cp "$run_dir/partidas/settings.json" "$run_dir/settings_after.json"
  stop_run
  frames=""
}

# One run of Luanti at the same range; leaves its figures in $run_dir.
run_luanti() {
  run_dir="$1"
  mkdir -p "$run_dir/home" "$run_dir/world"
  local blocks=$((view * 32))
  local mapblocks=$(((blocks + 15) / 16))
  cat >"$run_dir/minetest.conf" <<EOF
viewing_range = $blocks
max_block_generate_distance = $mapblocks
max_block_send_distance = $mapblocks
fps_max = 1000
fps_max_unfocused = 1000
pause_on_lost_focus = false
vsync = false
screen_w = 1280
screen_h = 720
fullscreen = false
enable_sound = false
fixed_map_seed = $seed
EOF
  if [[ "$mode" == flying ]]; then
    # Flying from the start, fast, through hills: no key to lose.
    cat >>"$run_dir/minetest.conf" <<EOF
default_privs = interact, shout, fly, fast, noclip
free_move = true
fast_move = true
noclip = true
movement_speed_fast = $fly_speed
EOF
  fi
  printf 'gameid = minetest\nplayer_backend = sqlite3\n' >"$run_dir/world/world.mt"
  swaps="$run_dir/swaps.txt"
  window=""
  local launch=$SECONDS
  (
    cd "$run_dir"
    export HOME="$run_dir/home" LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="$lp_threads"
    export LD_PRELOAD="$work/swap_count.so" SWAP_COUNT_LOG="$swaps"
    exec "${pin[@]}" "$luanti_exe" --go --world "$run_dir/world" --config "$run_dir/minetest.conf" \
      --logfile "$run_dir/log.txt" >"$run_dir/stdout.txt" 2>"$run_dir/stderr.txt"
  ) &
  run_pid=$!
  # The first frame: the player has joined...
  local end=$((SECONDS + 120))
  until grep -q "joins game" "$run_dir/log.txt" 2>/dev/null; do
    ((SECONDS < end)) || { echo "Luanti no entró en el mundo" >&2; exit 1; }
    kill -0 "$run_pid" 2>/dev/null || { echo "Luanti terminó antes de tiempo" >&2; tail -5 "$run_dir/stderr.txt" >&2; exit 1; }
    sleep 0.2
  done
  # ... and its first frame of land is drawn (the keys before it are lost).
  until [[ -f "$swaps" ]] && awk '$3 > 1000 { found = 1 } END { exit !found }' "$swaps"; do
    ((SECONDS < end)) || { echo "Luanti no dibujó el mundo" >&2; exit 1; }
    sleep 0.2
  done
  local first_frame=$((SECONDS - launch))
  for id in $(xdotool search --pid "$run_pid" 2>/dev/null); do
    xprop -id "$id" WM_NAME 2>/dev/null | grep -q Minetest && window="$id"
  done
  sleep 1
  local load_seconds=0
  if [[ "$mode" == "standing" ]]; then
    # Loaded when the triangles drawn stop growing for six seconds.
    local start_clock=$SECONDS
    end=$((SECONDS + settle))
    local last=-1 still=0
    while ((SECONDS < end)); do
      sleep 2
      local now
      now=$(tail -n 5 "$swaps" 2>/dev/null | awk '{ if ($3 > m) m = $3 } END { print m + 0 }')
      if ((now > 0 && now <= last + last / 100)); then still=$((still + 1)); else still=0; fi
      last=$((now > last ? now : last))
      ((still >= 3)) && break
    done
    load_seconds=$((SECONDS - start_clock))
    ((still >= 3)) || echo "aviso: Luanti no terminó de cargar en $settle s; se mide igualmente" >&2
    sleep 2
    from=$(line_count "$swaps")
    sleep "$seconds"
    to=$(line_count "$swaps")
  else
    # Where it stands before the flight: its first periodic save.
    end=$((SECONDS + 60))
    until luanti_position "$run_dir/world" >"$run_dir/position_before.txt"; do
      ((SECONDS < end)) || { echo "Luanti no guardó la posición del jugador" >&2; exit 1; }
      sleep 0.5
    done
    fly_level 0 ""
  fi
  sleep 1.2
  if [[ "$keep" == 1 ]] && command -v import >/dev/null; then import -window "$window" "$run_dir/pantalla.png" 2>/dev/null || true; fi
  local peak_kib
  peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$run_pid/status" 2>/dev/null || echo 0)
  printf '%s %s 0 0 %s %s %s %s\n' "$from" "$to" "$peak_kib" "$load_seconds" "$first_frame" \
    "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ,)" >"$run_dir/run.txt"
  stop_run
  # Luanti saves its player as it closes.
  if [[ "$mode" == flying ]]; then luanti_position "$run_dir/world" >"$run_dir/position_after.txt" || true; fi
}

# The player's saved position in nodes ("x y z"); fails while none is saved.
luanti_position() {
  python3 - "$1/players.sqlite" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True, timeout=5)
    row = db.execute("SELECT posX, posY, posZ FROM player WHERE name = 'singleplayer'").fetchone()
except sqlite3.Error:
    row = None
if row is None:
    sys.exit(1)
print(" ".join(f"{v / 10:.1f}" for v in row))  # saved in tenths of a node
PY
}

runs=()
for round in $(seq "$rounds"); do
  run_game "$work/glimmerholt_$round"
  runs+=("$work/glimmerholt_$round")
  if [[ -n "$luanti_exe" ]]; then
    run_luanti "$work/luanti_$round"
    runs+=("$work/luanti_$round")
  fi
done

python3 - "$view" "$mode" "$preset" "$extra" "$finish" "$cpus" "$first_start" "$fly_speed" "$seconds" "${runs[@]}" <<'PY'
import json, math, os, statistics, sys
view, mode, preset, extra, finish, cpus, first_start, fly_speed, seconds = sys.argv[1:10]
view = int(view)
runs = sys.argv[10:]

def frames_of(path, first, last):
    lines = open(path).read().splitlines()[first:last]
    return [l.split() for l in lines if l and not l.startswith("#")]

def summary(rows):
    ms = sorted(float(r[0]) for r in rows)
    n = len(ms)
    return {"n": n, "median": statistics.median(ms), "p90": ms[max(1, math.ceil(0.9 * n)) - 1],
            "fps": n * 1000.0 / sum(ms), "draws": statistics.mean(int(r[1]) for r in rows),
            "tris": statistics.mean(int(r[2]) for r in rows), "calls": statistics.mean(int(r[3]) for r in rows)}

# Draw calls, and the draws they make: a multi-draw call is one call and as
# many draws as it has sub-draws.
def counts(s):
    return f"{s['calls']:5.0f} llamadas ({s['draws']:5.0f} dibujos)"

# Flying, Luanti must have flown: a player that never left its spawn draws a
# standing frame, and the ratio would compare the game's flight with it.
def luanti_flight(run):
    try:
        before = [float(v) for v in open(run + "/position_before.txt").read().split()]
        after = [float(v) for v in open(run + "/position_after.txt").read().split()]
    except (OSError, ValueError):
        return False, "no guardó su posición"
    if len(before) != 3 or len(after) != 3:
        return False, "no guardó su posición"
    flat = math.hypot(after[0] - before[0], after[2] - before[2])
    wanted = 0.5 * float(fly_speed) * float(seconds)
    text = f"voló {flat:.0f} bloques y subió {after[1] - before[1]:.0f} (de {before} a {after})"
    return flat >= wanted, text + ("" if flat >= wanted else f"; debía volar al menos {wanted:.0f}")

where = f"vista {view} ({view * 32} bloques)  {'de pie' if mode == 'standing' else 'volando a nivel'}"
chosen = "lo que elige el primer arranque" if first_start == "1" else f"preajuste {preset}"
print(f"{where}  Glimmerholt: {chosen}" + (f"  extra {extra}" if extra else "")
      + (f"  núcleos {cpus}" if cpus else ""))
totals = {}
stood = []
for run in runs:
    game = "Luanti" if os.path.basename(run).startswith("luanti") else "Glimmerholt"
    first, last, own_first, own_last, peak_kib, load_seconds, first_frame, load = open(run + "/run.txt").read().split()
    rows = frames_of(run + "/swaps.txt", int(first), int(last))
    if not rows:
        sys.exit(f"{game}: no se anotó ningún cuadro")
    s = summary(rows)
    mib = int(peak_kib) / 1024
    if game == "Luanti" and mode == "flying":
        flew, text = luanti_flight(run)
        print(f"Luanti {text}")
        if not flew:
            stood.append(run)
    t = totals.setdefault(game, {"rows": [], "mib": []})
    t["rows"] += rows
    t["mib"].append(mib)
    print(f"{game:<12} {s['fps']:5.1f} FPS  mediana {s['median']:5.1f} ms  p90 {s['p90']:5.1f} ms  {counts(s)}"
          f"  {s['tris'] / 1e6:.3f} M triángulos  memoria máx. {mib:.0f} MiB  primer cuadro {first_frame} s"
          + (f"  cargado en {load_seconds} s" if mode == "standing" else "") + f"  carga {load.replace(',', ' ')}")
    if game == "Glimmerholt":
        if first_start == "1":
            try:
                chosen = json.load(open(run + "/settings_after.json"))
                print(f"  el primer arranque eligió vista {chosen.get('viewDistance')}:",
                      open(run + "/first_start.txt").read().strip().replace("\n", " | "))
            except (OSError, ValueError):
                pass
        lines = open(run + "/frames.txt").read().splitlines()
        header = next(l for l in lines if l.startswith("#")).split()[1:]
        own = frames_of(run + "/frames.txt", int(own_first), int(own_last))
        if not own:
            continue
        col = {name: i for i, name in enumerate(header)}
        loading = sum(1 for r in own if r[3] != "0") / len(own)
        passes = [h[4:] for h in header if h.startswith("gpu_")]
        timed = [r for r in own if r[col["gpu_" + passes[0]]] != "-1"]
        counted = [r for r in own if "frag_" + passes[0] in col and r[col["frag_" + passes[0]]] != "-1"]
        print(f"  cargando tierra en el {100 * loading:.0f} % de los cuadros; por pase:")
        print("  pase   " + ("ms con glFinish" if finish == "1" else "    GPU ms") + "   dibujos   k triángulos"
              + ("   k fragmentos" if counted else ""))
        total = 0.0
        for p in passes:
            g = statistics.mean(float(r[col["gpu_" + p]]) for r in timed) if timed else -1
            d = statistics.mean(int(r[col["dib_" + p]]) for r in own)
            tr = statistics.mean(int(r[col["tri_" + p]]) for r in own)
            total += max(g, 0)
            f = f"{statistics.mean(int(r[col['frag_' + p]]) for r in counted) / 1000:15.0f}" if counted else ""
            print(f"  {p:<9} {g:12.2f} {d:9.0f} {tr / 1000:12.1f}{f}")
        print(f"  {'total':<9} {total:12.2f}" + ("" if timed else "  (sin consultas de tiempo)"))
if len(runs) > 2 or len(totals) > 1:
    print("en conjunto:")
    for game, t in totals.items():
        s = summary(t["rows"])
        t["fps"] = s["fps"]
        print(f"{game:<12} {s['fps']:5.1f} FPS  mediana {s['median']:5.1f} ms  p90 {s['p90']:5.1f} ms  {counts(s)}"
              f"  {s['tris'] / 1e6:.3f} M triángulos  memoria máx. {min(t['mib']):.0f}–{max(t['mib']):.0f} MiB")
if stood:
    sys.exit("Luanti no voló en " + ", ".join(os.path.basename(r) for r in stood)
             + ": no se compara su cuadro con el del juego en vuelo")
if "Luanti" in totals:
    print(f"razón de FPS Glimmerholt / Luanti: {totals['Glimmerholt']['fps'] / totals['Luanti']['fps']:.2f}×")
PY
