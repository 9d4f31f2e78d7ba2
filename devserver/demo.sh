#!/usr/bin/env bash
# Starts and stops the demo servers on loopback: the API server over a fresh
# copy of the demo school and the FTP server over a fresh copy of its files.
#
#   devserver/demo.sh start    fresh state, both servers (and the moving school
#                              bus, bus_simulator.py) in the background
#   devserver/demo.sh stop     stops them (only the processes this script started)
#   devserver/demo.sh status   shows whether they run
#   devserver/demo.sh run      start, wait for Ctrl-C, stop
#   devserver/demo.sh env      the client's settings for these servers, as exports
#
# Everything the demo writes goes to the state folder, outside the source tree:
#   KELVO_DEMO_STATE  (default: ${XDG_STATE_HOME:-~/.local/state}/kelvo-demo)
# Other settings: KELVO_BUILD_DIR (where kelvo-devserver was built, default
# <repo>/build), KELVO_API_PORT (8610), KELVO_API_FALLBACK_PORT (8611),
# KELVO_FTP_PORT (12345, the port the client uses unless told otherwise), KELVO_FTP_PASSIVE
# (60000-63870), KELVO_CONFERENCE_PORT (8620, the online classes' conferencing server).
# KELVO_DEMO_SCALE=N serves a school of real size instead (make_school.py, N=1 is
# real size; KELVO_DEMO_SEED picks its texts): the demo school with that layer on top.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SRC="$ROOT/devserver"
BUILD="${KELVO_BUILD_DIR:-$ROOT/build}"
SERVER_BIN="${KELVO_DEVSERVER_BIN:-$BUILD/devserver/kelvo-devserver}"
STATE="${KELVO_DEMO_STATE:-${XDG_STATE_HOME:-$HOME/.local/state}/kelvo-demo}"
API_PORT="${KELVO_API_PORT:-8610}"
API_FALLBACK_PORT="${KELVO_API_FALLBACK_PORT:-8611}"
FTP_PORT="${KELVO_FTP_PORT:-12345}"
FTP_PASSIVE="${KELVO_FTP_PASSIVE:-60000-63870}"
CONFERENCE_PORT="${KELVO_CONFERENCE_PORT:-8620}"
HOST=127.0.0.1

say() { echo "demo: $*" >&2; }
die() { say "$*"; exit 1; }

check_state_folder() {
  [[ -n "$STATE" && "$STATE" != "/" ]] || die "KELVO_DEMO_STATE must name a folder"
  local state_abs
  state_abs="$(realpath -m "$STATE")"
  case "$state_abs/" in
    "$ROOT"/*) die "the state folder $state_abs lies inside the source tree; choose another" ;;
  esac
  STATE="$state_abs"
}

# The pid of a server this script started, if it still runs. The command line
# is checked too, so a reused pid never gets a signal meant for our server.
running_pid() {
  local name="$1" pattern="$2" pid
  [[ -f "$STATE/$name.pid" ]] || return 1
  pid="$(cat "$STATE/$name.pid")"
  [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null || return 1
  tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$pattern" || return 1
  echo "$pid"
}

stop_one() {
  local name="$1" pattern="$2" pid
  if pid="$(running_pid "$name" "$pattern")"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      say "$name ($pid) did not stop in 5 s; killing it"
      kill -KILL "$pid" 2>/dev/null || true
    fi
    say "stopped $name ($pid)"
  fi
  rm -f "$STATE/$name.pid"
}

stop_all() {
  stop_one api kelvo-devserver
  stop_one ftp ftpserver.py
  stop_one conference conference.py
  stop_one bus bus_simulator.py
}

# Waits until the server prints "ready" (it has bound its ports) or dies.
wait_ready() {
  local name="$1" pid="$2"
  for _ in $(seq 100); do
    grep -qx ready "$STATE/$name.out" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  say "$name did not start; its log ($STATE/$name.log):"
  tail -n 20 "$STATE/$name.log" >&2 || true
  return 1
}

start() {
  [[ -x "$SERVER_BIN" ]] ||
    die "no $SERVER_BIN; build it first: cmake -G Ninja -S $ROOT -B $BUILD && ninja -C $BUILD kelvo-devserver"
  stop_all
  mkdir -p "$STATE"
  rm -rf "$STATE/ftp" "$STATE/kelvo.db" "$STATE"/*.log "$STATE"/*.out
  mkdir -p "$STATE/ftp"
  cp "$SRC"/files/* "$STATE/ftp/"
  local seed="$SRC/seed"
  if [[ -n "${KELVO_DEMO_SCALE:-}" ]]; then
    seed="$(/usr/bin/python3 "$SRC/make_school.py" --scale "$KELVO_DEMO_SCALE" \
      --seed "${KELVO_DEMO_SEED:-1405}" --out "$STATE")"
    say "a school of scale $KELVO_DEMO_SCALE ($seed)"
  fi
  "$SERVER_BIN" --db "$STATE/kelvo.db" --init-db "$seed" > /dev/null

  "$SERVER_BIN" --db "$STATE/kelvo.db" --procedures "$SRC/procedures" --files "$STATE/ftp" \
    --host "$HOST" --port "$API_PORT" --port "$API_FALLBACK_PORT" \
    > "$STATE/api.out" 2> "$STATE/api.log" < /dev/null &
  echo $! > "$STATE/api.pid"
  /usr/bin/python3 "$SRC/ftpserver.py" --root "$STATE/ftp" --host "$HOST" --port "$FTP_PORT" \
    --passive-ports "$FTP_PASSIVE" > "$STATE/ftp.out" 2> "$STATE/ftp.log" < /dev/null &
  echo $! > "$STATE/ftp.pid"
  # It writes its address into the database, where the online classes' procedures read it.
  /usr/bin/python3 "$SRC/conference.py" --host "$HOST" --port "$CONFERENCE_PORT" \
    --db "$STATE/kelvo.db" > "$STATE/conference.out" 2> "$STATE/conference.log" < /dev/null &
  echo $! > "$STATE/conference.pid"

  /usr/bin/python3 "$SRC/bus_simulator.py" --db "$STATE/kelvo.db" --interval "${KELVO_BUS_INTERVAL:-2}" \
    > "$STATE/bus.out" 2> "$STATE/bus.log" < /dev/null &
  echo $! > "$STATE/bus.pid"

  if ! wait_ready api "$(cat "$STATE/api.pid")" || ! wait_ready ftp "$(cat "$STATE/ftp.pid")" ||
    ! wait_ready conference "$(cat "$STATE/conference.pid")" ||
    ! wait_ready bus "$(cat "$STATE/bus.pid")"; then
    stop_all
    exit 1
  fi
  say "API server http://$HOST:$API_PORT/Api (fallback http://$HOST:$API_FALLBACK_PORT/Api)"
  say "FTP server ftp://$HOST:$FTP_PORT/ (user Kelvo), files in $STATE/ftp"
  say "conferencing server http://$HOST:$CONFERENCE_PORT/ (online classes)"
  say "the demo school's buses move every ${KELVO_BUS_INTERVAL:-2} s"
  say "state in $STATE; logs api.log, ftp.log, conference.log and bus.log there"
}

status() {
  local name pattern pid
  for name in api ftp conference bus; do
    case $name in
      api) pattern=kelvo-devserver ;;
      ftp) pattern=ftpserver.py ;;
      conference) pattern=conference.py ;;
      bus) pattern=bus_simulator.py ;;
    esac
    if pid="$(running_pid "$name" "$pattern")"; then
      echo "$name: running ($pid)"
    else
      echo "$name: stopped"
    fi
  done
}

print_env() {
  echo "export KELVO_API_PRIMARY=http://$HOST:$API_PORT/Api"
  echo "export KELVO_API_FALLBACK=http://$HOST:$API_FALLBACK_PORT/Api"
  echo "export KELVO_FTP_HOST=$HOST"
  echo "export KELVO_FTP_PORT=$FTP_PORT"
}

check_state_folder
case "${1:-}" in
  start) start ;;
  stop) stop_all ;;
  status) status ;;
  env) print_env ;;
  run)
    start
    trap 'stop_all; exit 0' INT TERM
    say "press Ctrl-C to stop"
    while running_pid api kelvo-devserver > /dev/null && running_pid ftp ftpserver.py > /dev/null &&
      running_pid conference conference.py > /dev/null &&
      running_pid bus bus_simulator.py > /dev/null; do
      sleep 1
    done
    say "a server ended on its own"
    stop_all
    exit 1
    ;;
  *)
    # The header comment is the usage text.
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "${BASH_SOURCE[0]}"
    exit 2
    ;;
esac
