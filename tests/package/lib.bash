# Shared by the installation tests: a scratch directory of their own, waiting
# on conditions, the list of files an installation holds, and starting lumo
# up to its first box without a display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumo-package-test.XXXXXX")
started=()
cleanup() {
  kill -9 "${started[@]}" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits (up to a minute) until the command succeeds.
wait_for() {
  for _ in $(seq 600); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}

# Every file an installation under prefix $1 must hold, and checks that each
# is there.
expect_installed_files() {
  local prefix=$1 file
  while read -r file; do
    [ -f "$prefix/$file" ] || fail "$prefix/$file was not installed"
  done <"$here/installed_files.txt"
  [ -x "$prefix/bin/lumo" ] || fail "$prefix/bin/lumo is not executable"
}

# Fresh configuration and runtime directories for one run of lumo.
fresh_home() {
  home=$(mktemp -d "$scratch/home.XXXXXX")
  mkdir -p "$home/config" "$home/run"
  chmod 700 "$home/run"
}
untouched_home() {
  local written
  written=$(find "$home/config" "$home/run" -mindepth 1)
  [ -z "$written" ] || fail "lumo wrote $written"
}

# True once the first window painted in directory $1 is a complete picture.
painted() { identify "$1"/output*.png; }

# Starts lumo ($1, then any further arguments) on the toolkit's minimal
# platform, which paints every window into a picture in the working
# directory, and waits until its first box is painted. That box comes before
# the single-instance lock is taken, so the lock file must not exist yet.
expect_first_box() {
  local lumo=$1 pid
  shift
  fresh_home
  (cd "$home" && XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    QT_DEBUG_BACKINGSTORE=1 exec "$lumo" -platform minimal:enable_fonts "$@" >/dev/null 2>&1) &
  pid=$!
  started+=("$pid")
  wait_for painted "$home"
  kill -0 "$pid" || fail "lumo $* ended at its first box"
  [ ! -e "$home/run/MyApplicationLimiterMutex" ] || fail "lumo $* took the lock before its first box"
  kill "$pid"
  wait "$pid" || true
}
