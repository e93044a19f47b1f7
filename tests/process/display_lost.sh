#!/usr/bin/env bash
# The X server going away under a running lumo (killed, or ended as an ssh
# session or a desktop ends it): lumo says so in one line, ends its threads
# and exits with status 1, never with an abort, and lumo.INI stays whole.
source "$(dirname "$0")/lib/desktop.bash"

ini=$XDG_CONFIG_HOME/lumo/lumo.INI
mkdir -p "$(dirname "$ini")"
seed=$work/seed.INI
printf '[Main]\nMaximize=No\nMinimize=No\nXPos=12\nYPos=34\nWidth=282\nHeight=212\n' >"$seed"
lumo_errors=$work/lumo.err
lost_line="lumo: the display went away"

# A process that has ended, whether or not it has been waited for yet.
ended() { ! kill -0 "$1" 2>/dev/null || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"; }
# The file is the seed as it was, or an INI file whose every line is a
# section, a key=value pair or empty, and which still has the seed's sections.
ini_whole() {
  cmp -s "$seed" "$ini" && return 0
  local malformed=0
  grep -qvE '^(\[[^]]+\]|[^]=[]+=.*|)$' "$ini" || malformed=$?
  [ "$malformed" = 1 ] || return 1  # 0: a line is malformed; 2: no file
  local section
  for section in $(grep -E '^\[' "$seed"); do grep -qxF "$section" "$ini" || return 1; done
}
fail() {
  echo "$1: $2; lumo's standard error:" >&2
  cat "$lumo_errors" >&2
  exit 1
}

# moment: what is on screen when the server goes; signal: how it goes.
cases=(
  "frame KILL"
  "start-up-box TERM"
)
for case in "${cases[@]}"; do
  read -r moment signal <<<"$case"
  cp "$seed" "$ini"
  [ "$moment" = frame ] || launch_lumo
  [ "$moment" != frame ] || start_lumo
  wait_for has_window "$started"
  kill "-$signal" "$xvfb"
  wait_for ended "$started" || fail "$moment" "lumo did not end"
  status=0
  wait "$started" || status=$?
  wait "$xvfb" 2>/dev/null || true
  lost_lines=$(grep -c "$lost_line" "$lumo_errors" || true)
  [ "$lost_lines" = 1 ] || fail "$moment" "$lost_lines lines about the lost display, not 1"
  ! grep -qiE "terminate|abort|X11 connection broke" "$lumo_errors" ||
    fail "$moment" "it ended through the toolkit's exit or an abort"
  [ "$status" = 1 ] || fail "$moment" "exit status $status, not 1"
  ini_whole || fail "$moment" "lumo.INI is not whole: $(cat "$ini")"
  cmp -s "$seed" "$ini" && kept="as it was" || kept="rewritten whole"
  echo "$moment, server killed with SIG$signal: one line, status 1, lumo.INI $kept"
  start_display
done
