#!/usr/bin/env bash
# Joins a guest to a dedicated server on this machine again and again and
# counts the joins that never start playing: a world with one edited column
# on the server, a guest at 127.0.0.1, both on two cores, each with its own
# virtual display and save folder. Needs a release build (build/glimmerholt
# and build/edited_world), Xvfb and xdotool.
#
#   tools/join_loop.sh [uniones] [uniones por arranque del servidor] [pantalla]
#
# Defaults: 100 joins, the server started anew for every 5, displays :62
# (guest) and :63 (server). A join counts as hung when the guest received
# the host's world but logged no "el personaje empieza" within 60 s; its
# log and the threads' stacks are kept in the work folder.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
joins="${1:-100}"
perServer="${2:-5}"
display="${3:-62}"
serverDisplay=$((display + 100))
exe="$root/build/glimmerholt"
maker="$root/build/edited_world"
cores="${JOIN_CORES:-0,1}"
work="${JOIN_WORK:-$(mktemp -d /tmp/join_loop.XXXXXX)}"
password="secreto"
wait_start=60
for f in "$exe" "$maker"; do
  [ -x "$f" ] || { echo "Falta $f: compila con cmake --build build --target glimmerholt edited_world" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "Falta xdotool" >&2; exit 2; }
mkdir -p "$work"
echo "Carpeta de trabajo: $work"

xvfbs=()
for d in "$display" "$serverDisplay"; do
  Xvfb ":$d" -screen 0 1280x800x24 -nolisten tcp -noreset +extension GLX >/dev/null 2>&1 &
  xvfbs+=($!)
done
serverPid=""
guestPid=""
cleanup() {
  [ -n "$guestPid" ] && kill -KILL "$guestPid" 2>/dev/null
  [ -n "$serverPid" ] && { kill -TERM "$serverPid" 2>/dev/null; sleep 2; kill -KILL "$serverPid" 2>/dev/null; }
  for p in "${xvfbs[@]}"; do kill "$p" 2>/dev/null; done
}
trap cleanup EXIT
sleep 2

# Waits up to $2 seconds for the file $1 to hold the text $3 at least $4 times.
wait_log() {
  local file="$1" text="$3" times="${4:-1}" end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    [ -f "$file" ] && [ "$(grep -cF -- "$text" "$file")" -ge "$times" ] && return 0
    sleep 0.3
  done
  return 1
}

# Waits for the window of process $1 titled $2 on the guest display; prints its id.
wait_title() {
  local pid="$1" title="$2" end=$((SECONDS + $3)) id
  while [ $SECONDS -lt $end ]; do
    for id in $(DISPLAY=":$display" xdotool search --pid "$pid" 2>/dev/null); do
      if DISPLAY=":$display" xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "\"$title"; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.3
  done
  return 1
}

keys() { DISPLAY=":$display" xdotool key --delay 350 "$@" >/dev/null 2>&1; sleep 0.15; }
typed() { DISPLAY=":$display" xdotool type --delay 60 "$1" >/dev/null 2>&1; sleep 0.15; }

start_server() {
  local n="$1"
  local s="$work/servidor$n"
  mkdir -p "$s/partidas"
  printf '{"formatVersion": 1, "viewDistance": 3}\n' >"$s/partidas/settings.json"
  printf '{"world": "Prueba", "maxPlayers": 7, "password": "%s", "difficulty": "normal", "pvp": false}\n' \
    "$password" >"$s/partidas/servidor.json"
  (cd "$root" && "$maker" "$s/partidas" Prueba 12345 >"$s/mundo.txt" 2>&1) || { cat "$s/mundo.txt"; return 1; }
  (cd "$s" && DISPLAY=":$serverDisplay" LANG=es_ES.UTF-8 LP_NUM_THREADS=0 \
    exec taskset -c "$cores" "$exe" --server --save-dir "$s/partidas" </dev/null >"$s/.stdout" 2>"$s/.stderr") &
  serverPid=$!
  wait_log "$s/partidas/informes/registro.txt" 180 "abierto en el puerto 27015" || {
    echo "El servidor $n no abrió la partida"
    tail -5 "$s/partidas/informes/registro.txt" 2>/dev/null
    return 1
  }
}

stop_server() {
  [ -n "$serverPid" ] || return
  kill -TERM "$serverPid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$serverPid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$serverPid" 2>/dev/null
  wait "$serverPid" 2>/dev/null
  serverPid=""
}

# One guest from the main menu to a running session; 0 started, 1 hung
# after the world came, 2 failed before (not counted as a hang).
join_once() {
  local n="$1"
  local g="$work/invitado$n" log
  mkdir -p "$g/partidas"
  printf '{"formatVersion": 1, "viewDistance": 3}\n' >"$g/partidas/settings.json"
  (cd "$root" && "$maker" --personaje "$g/partidas" "Invitado$n") || return 2
  log="$g/partidas/informes/registro.txt"
  (cd "$g" && DISPLAY=":$display" LANG=es_ES.UTF-8 LP_NUM_THREADS=0 LIBGL_ALWAYS_SOFTWARE=1 \
    exec taskset -c "$cores" "$exe" --save-dir "$g/partidas" >"$g/.stdout" 2>"$g/.stderr") &
  guestPid=$!
  local win
  win=$(wait_title "$guestPid" "Glimmerholt · Menú" 120) || return 2
  DISPLAY=":$display" xdotool windowsize --sync "$win" 800 600 >/dev/null 2>&1
  DISPLAY=":$display" xdotool windowfocus --sync "$win" >/dev/null 2>&1
  keys Down Down Down Return
  wait_title "$guestPid" "Glimmerholt · Unirse" 30 >/dev/null || return 2
  keys Tab
  typed "127.0.0.1:27015"
  keys Return
  wait_log "$log" 30 "LAN: partida «Prueba» en 127.0.0.1:27015" || return 2
  keys Tab Tab
  typed "$password"
  keys Return
  keys Return
  wait_log "$log" 60 "LAN: mundo del anfitrión recibido" || return 2
  if wait_log "$log" "$wait_start" "Partida: el personaje empieza"; then return 0; fi
  # Hung: what every thread is doing, for the record.
  gdb -p "$guestPid" -batch -ex "thread apply all bt 8" >"$g/pilas.txt" 2>&1
  return 1
}

stop_guest() {
  [ -n "$guestPid" ] || return
  kill -TERM "$guestPid" 2>/dev/null
  for _ in $(seq 1 25); do kill -0 "$guestPid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$guestPid" 2>/dev/null
  wait "$guestPid" 2>/dev/null
  guestPid=""
}

done_joins=0
hung=0
failed=0
started=0
server=0
while [ "$done_joins" -lt "$joins" ]; do
  # The port is the game's own: one LAN game at a time on this machine.
  exec 9>/tmp/glimmerholt-lan-27015.lock
  flock 9
  server=$((server + 1))
  if start_server "$server"; then
    for _ in $(seq 1 "$perServer"); do
      [ "$done_joins" -ge "$joins" ] && break
      done_joins=$((done_joins + 1))
      t0=$SECONDS
      join_once "$done_joins"
      case $? in
        0) started=$((started + 1)); what="empieza" ;;
        1) hung=$((hung + 1)); what="SE QUEDA CARGANDO" ;;
        *) failed=$((failed + 1)); what="no llegó a recibir el mundo" ;;
      esac
      stop_guest
      echo "unión $done_joins: $what ($((SECONDS - t0)) s; empiezan $started, cuelgan $hung, fallan antes $failed)"
    done
  else
    failed=$((failed + 1))
  fi
  stop_server
  flock -u 9
  exec 9>&-
done
echo "RESULTADO: $done_joins uniones, $started empiezan, $hung se quedan cargando, $failed fallan antes de recibir el mundo"
[ "$hung" -eq 0 ]
