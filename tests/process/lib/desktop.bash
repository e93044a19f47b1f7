# Shared by the real-process tests: a virtual display of their own, scratch
# directories for lumo's files, and answering lumo's boxes with the keyboard
# as a user would. Source it with the lumo binary as $1.
set -euo pipefail
lumo=$1
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
mutex_file=$XDG_RUNTIME_DIR/MyApplicationLimiterMutex
servers=()
pids=()
cleanup() {
  kill -9 "${pids[@]}" 2>/dev/null || true
  kill "${servers[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits (up to a minute) until the command succeeds.
wait_for() {
  for _ in $(seq 600); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  return 1
}
visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | sort || true; }
has_window() { [ -n "$(visible_windows "$1")" ]; }
# True once the process shows other windows than before, or has ended.
changed_from() { [ "$(visible_windows "$1")" != "$2" ] || ! kill -0 "$1"; }
# Answers the box on screen with Return (its default button) and waits
# until it has gone.
answer_box() {
  local pid=$1 before
  wait_for has_window "$pid"
  before=$(visible_windows "$pid")
  xdotool key --clearmodifiers Return
  wait_for changed_from "$pid" "$before"
}
# Starts lumo (its standard error to $lumo_errors when set); sets $started.
launch_lumo() {
  "$lumo" 2>"${lumo_errors:-/dev/stderr}" &
  started=$!
  pids+=("$started")
}
# Starts lumo and answers its two start-up boxes; sets $started.
start_lumo() {
  launch_lumo
  answer_box "$started"  # "Se va a pedir un Mutex ..."
  wait_for grep -q "$started" "$mutex_file"
  answer_box "$started"  # "El Mutex fue asignado ..."
}

# Starts a virtual display of its own and makes it DISPLAY; sets $xvfb.
# Xvfb picks a free display number itself and writes it to the file, so
# tests running side by side never share a display (and each other's keys).
start_display() {
  local number_file
  number_file=$(mktemp -p "$work" display.XXXX)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$number_file" >/dev/null 2>&1 &
  xvfb=$!
  servers+=("$xvfb")
  wait_for grep -q . "$number_file"
  display=":$(head -n 1 "$number_file")"
  export DISPLAY=$display
  wait_for xdpyinfo -display "$display"
}

start_display
