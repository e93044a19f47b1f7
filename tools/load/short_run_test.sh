#!/usr/bin/env bash
# A short lumo_load run: four writers of both kinds and a viewer for two
# seconds. Checks that the run went through, that every writer's pass count
# grew (the lowest writer's rate is above zero), that the CSV holds the fixed
# header and one well-formed row (the time to the first damaged row a number,
# or empty when none was seen), and that the plot was drawn. No timing is
# judged.
set -euo pipefail
tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
header="kind,writers,viewers,seconds,min_hz,mean_hz,max_hz,cpu_percent,rss_kb,kb_per_window,roundtrip_idle_us,roundtrip_loaded_us,viewer_fps,display_fps,exit_ms,first_damage_ms"

"$tool" --kind mixed --writers 4 --viewers 1 --seconds 2 --stagger-ms 100 --csv "$scratch/load.csv"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(wc -l < "$scratch/load.csv")" -eq 2 ] || fail "the CSV is not one header and one row"
[ "$(head -n 1 "$scratch/load.csv")" = "$header" ] || fail "the CSV header differs"
row=$(tail -n 1 "$scratch/load.csv")
columns=$(awk -F, '{ print NF }' <<< "$row")
[ "$columns" -eq 16 ] || fail "the row has $columns fields: $row"
IFS=, read -r -a fields <<< "$row"
first_damage=$(cut -d, -f16 <<< "$row")
[[ -z $first_damage || $first_damage =~ ^[0-9]+(\.[0-9]+)?$ ]] \
  || fail "not a time to the first damage: $first_damage in $row"
[ "${fields[0]}" = mixed ] && [ "${fields[1]}" = 4 ] && [ "${fields[2]}" = 1 ] \
  || fail "the row does not describe the run: $row"
for value in "${fields[@]:3:12}"; do
  [[ $value =~ ^[0-9]+(\.[0-9]+)?$ ]] || fail "not a number: $value in $row"
done
awk -v min="${fields[4]}" 'BEGIN { exit !(min > 0) }' || fail "a writer's pass count did not grow: $row"
awk -v rss="${fields[8]}" 'BEGIN { exit !(rss > 0) }' || fail "no resident memory measured: $row"
[ -s "$scratch/load.png" ] || fail "no plot drawn"
echo "ok: $row"
