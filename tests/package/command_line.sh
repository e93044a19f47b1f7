#!/usr/bin/env bash
# lumo's command line: --help and --version answer without starting the
# toolkit or touching the lock and the profile; unknown options and stray
# arguments, "--trace" without a file, and a "--trace-limit" that is not a
# whole number of megabytes or comes without "--trace", are refused with one
# line and status 2; toolkit options work.
# Arguments: the lumo binary and the version it must report.
source "$(dirname "$0")/lib.bash"
lumo=$1 version=$2

# Runs lumo with no display and a toolkit that would need one: an answer
# must come before the toolkit starts. Checks status and standard output.
expect_answer() {
  local wanted=$1 out err status=0
  shift
  fresh_home
  out="$scratch/out" err="$scratch/err"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" "$lumo" "$@" >"$out" 2>"$err" || status=$?
  [ "$status" -eq 0 ] || fail "lumo $* ended with $status: $(cat "$err")"
  grep -qE -- "$wanted" "$out" || fail "lumo $* printed '$(cat "$out")', not /$wanted/"
  [ ! -s "$err" ] || fail "lumo $* wrote to standard error: $(cat "$err")"
  untouched_home
}

# Runs lumo offscreen and expects a refusal: status 2, nothing on standard
# output, one line on standard error naming what was refused.
expect_refusal() {
  local wanted=$1 out err status=0
  shift
  fresh_home
  out="$scratch/out" err="$scratch/err"
  QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    "$lumo" "$@" >"$out" 2>"$err" || status=$?
  [ "$status" -eq 2 ] || fail "lumo $* ended with $status, not 2"
  [ ! -s "$out" ] || fail "lumo $* wrote to standard output: $(cat "$out")"
  [ "$(wc -l <"$err")" -eq 1 ] || fail "lumo $* did not write one line: $(cat "$err")"
  grep -qF -- "$wanted" "$err" || fail "lumo $* said '$(cat "$err")', not '$wanted'"
  untouched_home
}

expect_answer "^lumo $version\$" --version
expect_answer "^lumo $version\$" -v
expect_answer "^lumo $version\$" -reverse --version
expect_answer "^  -v, --version" --help
expect_answer "^Usage: .*lumo \\[options\\]" -h

expect_refusal "lumo: Unknown option 'bogus'." --bogus
expect_refusal "lumo: Unknown options: bogus, x." --bogus -x
expect_refusal "lumo: Unexpected argument 'stray'." stray
expect_refusal "lumo: Unknown option 'nope'." -style fusion --nope
expect_refusal "lumo: Unknown option 'help-all'." --help-all
expect_refusal "lumo: Missing value after '--trace'." --trace
expect_refusal "lumo: Missing file name after '--trace'." --trace=
expect_refusal "lumo: '--trace-limit' needs '--trace FILE'." --trace-limit 5
for size in 0 -3 1.5 x; do
  expect_refusal "lumo: Invalid size '$size' after '--trace-limit': give whole megabytes." \
    --trace "$scratch/run.json" --trace-limit "$size"
done

expect_first_box "$lumo"
expect_first_box "$lumo" -style fusion
expect_first_box "$lumo" -reverse
expect_first_box "$lumo" --trace "$scratch/run.json"
expect_first_box "$lumo" --trace "$scratch/run.json" --trace-limit 5
echo "command line: answers, refusals and toolkit options as expected"
