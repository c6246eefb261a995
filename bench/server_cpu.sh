#!/usr/bin/env bash
# What a dedicated server costs the machine it runs on: the release build
# started with --server on a world of its own (made by its first-run
# questions), two guests of the same build joining it on loopback through
# the join screen, each on a display of its own, and the server's processor
# time read from /proc over a number of seconds, first with both guests
# standing still, then with the first guest running ahead (a guest cannot
# fly: flight is a cheat only a playing host has), so that the world
# streams around her. Figures are in per cent of one core, and per frame
# of the server (its frame log): on a busy machine the server gets less
# than it asks for, and its milliseconds per frame say what it would cost.
#
#   bash bench/server_cpu.sh [--exe build/glimmerholt] [--cpus 0,1] [--seconds 30]
#                            [--view 6] [--displays 181,182,183] [--keep]
#
# The game port is fixed: the script waits for the LAN tests' lock first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$root/build/glimmerholt"
cpus="0,1"
seconds=30
view=6
displays="181,182,183"
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --exe) exe="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --view) view="$2"; shift 2 ;;
    --displays) displays="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "opción desconocida: $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool xprop flock; do
  command -v "$tool" >/dev/null || { echo "falta $tool" >&2; exit 2; }
done
[[ -x "$exe" ]] || { echo "no está el ejecutable $exe" >&2; exit 2; }
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
IFS=, read -r dserver dana dbeto <<<"$displays"

work="$(mktemp -d /tmp/gh_server_cpu_XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 1
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  if [[ "$keep" == 1 ]]; then echo "carpeta de la medida: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

exec 9>/tmp/glimmerholt-lan-27015.lock
flock 9

for d in "$dserver" "$dana" "$dbeto"; do
  Xvfb ":$d" -screen 0 1280x800x24 -nolisten tcp -noreset +extension GLX >/dev/null 2>&1 &
  pids+=($!)
done
sleep 2

# The games speak Spanish; the tools keep the caller's locale (xprop prints
# the titles' accents only in a UTF-8 one it has).
export LIBGL_ALWAYS_SOFTWARE=1
unset GLIMMERHOLT_DISCORD_IPC GLIMMERHOLT_LANG

# The server: its questions answered on standard input (a pipe), a new
# world "Banco" with a password; the world then made creative.
mkdir -p "$work/server/partidas"
printf '{"formatVersion": 1, "viewDistance": %s}\n' "$view" >"$work/server/partidas/settings.json"
start_server() {
  (
    cd "$work/server"
    export DISPLAY=":$dserver"
    LANG=es_ES.UTF-8 GLIMMERHOLT_FRAME_LOG="$work/server/frames.txt" exec taskset -c "$cpus" "$exe" --server --save-dir "$work/server/partidas" \
      >>"$work/server/stdout.txt" 2>&1 <"$1"
  ) &
  server_pid=$!
  pids+=("$server_pid")
}
printf '4\nsecreto\n2\nN\nBanco\n4242\n' >"$work/answers.txt"
start_server "$work/answers.txt"
server_log="$work/server/partidas/informes/registro.txt"
wait_log() {  # file, text, seconds
  local end=$((SECONDS + $3))
  while ((SECONDS < end)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.5
  done
  echo "no llegó «$2» a $1" >&2
  exit 1
}
wait_log "$server_log" "abierto en el puerto 27015" 300
# Creative, so that a guest may fly: the server is stopped, the world's
# description changed, the server started again.
echo stop >"$work/server/partidas/servidor_ordenes.txt"
wait "$server_pid" || true
world_json="$(ls "$work"/server/partidas/saves/*/world.json | head -1)"
python3 - "$world_json" <<'PY'
import json, sys
p = sys.argv[1]
w = json.load(open(p, encoding="utf-8"))
w["creative"] = True
json.dump(w, open(p, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY
rm -f "$server_log"
start_server /dev/null
wait_log "$server_log" "abierto en el puerto 27015" 300
sleep 5
grep -F "abierto en el puerto" "$server_log" | tail -1

start_guest() {  # name, display
  local g="$work/$1"
  mkdir -p "$g/partidas"
  printf '{"formatVersion": 1, "viewDistance": %s, "maxFps": 30}\n' "$view" >"$g/partidas/settings.json"
  (
    cd "$g"
    export DISPLAY=":$2"
    LANG=es_ES.UTF-8 exec taskset -c "$cpus" "$exe" --save-dir "$g/partidas" >"$g/stdout.txt" 2>&1
  ) &
  pids+=($!)
  eval "pid_$1=$!"
}
window_of() {  # pid, display
  local id
  for id in $(DISPLAY=":$2" xdotool search --pid "$1" 2>/dev/null); do
    DISPLAY=":$2" xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q Glimmerholt && { echo "$id"; return; }
  done
}
title_of() { DISPLAY=":$2" xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
wait_title() {  # pid, display, text, seconds
  local end=$((SECONDS + $4)) w=""
  while ((SECONDS < end)); do
    [[ -z "$w" ]] && w="$(window_of "$1" "$2")"
    if [[ -n "$w" && "$(title_of "$w" "$2")" == *"$3"* ]]; then echo "$w"; return 0; fi
    sleep 0.3
  done
  echo "no llegó «$3» (título: $(title_of "$w" "$2"))" >&2
  exit 1
}
join() {  # name, display
  local pid
  pid="$(eval echo "\$pid_$1")"
  local w
  w="$(wait_title "$pid" "$2" "Glimmerholt · Menú" 180)"
  export DISPLAY=":$2"
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key --delay 200 Down Down Down Return
  wait_title "$pid" "$2" "Glimmerholt · Unirse" 60 >/dev/null
  xdotool key --delay 200 Tab
  xdotool type --delay 120 "127.0.0.1:27015"
  xdotool key --delay 200 Return
  wait_log "$work/$1/partidas/informes/registro.txt" "LAN: partida «Banco»" 60
  xdotool key --delay 200 Tab Tab
  xdotool type --delay 120 "secreto"
  xdotool key --delay 300 Return Return
  wait_title "$pid" "$2" "CLIENTE id" 600 >/dev/null
  eval "window_$1=$w"
}

start_guest ana "$dana"
join ana "$dana"
start_guest beto "$dbeto"
join beto "$dbeto"
echo "dos invitados dentro; se deja asentar 30 s"
sleep 30

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; }
frames_of() { if [[ -f "$work/server/frames.txt" ]]; then grep -vc '^#' "$work/server/frames.txt"; else echo 0; fi; }
measure() {  # label
  local a b fa fb
  a=$(cpu_of)
  fa=$(frames_of)
  sleep "$seconds"
  b=$(cpu_of)
  fb=$(frames_of)
  awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$seconds" -v l="$1" -v f=$((fb - fa)) \
    'BEGIN { printf "%s: %.1f %% de un núcleo (%.1f s de procesador en %d s), %d cuadros (%.1f por s), %.1f ms de procesador por cuadro\n", l, 100 * (b - a) / t / s, (b - a) / t, s, f, f / s, (f > 0 ? 1000 * (b - a) / t / f : 0) }'
}
echo "carga (uptime) $(cut -d' ' -f1-3 /proc/loadavg)"
measure "servidor, dos invitados quietos"

# Ana runs ahead (sprint held with the forward key).
export DISPLAY=":$dana"
xdotool windowfocus --sync "$window_ana" 2>/dev/null || true
xdotool keydown shift keydown w
sleep 3
measure "servidor, un invitado corriendo"
xdotool keyup w keyup shift
echo "carga (uptime) $(cut -d' ' -f1-3 /proc/loadavg)"
