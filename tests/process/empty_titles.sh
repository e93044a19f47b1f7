#!/usr/bin/env bash
# The built lumo on a real display: the boxes defined with an empty title
# show an empty title to the window manager (WM_NAME and _NET_WM_NAME both
# empty), while the halt box of a second copy still shows "Halt".
source "$(dirname "$0")/lib/desktop.bash"

# The box the process shows now (its only visible window).
box_of() {
  wait_for has_window "$1"
  visible_windows "$1" | tail -n 1
}
# One title property as the window manager reads it, unquoted; xprop shows
# an empty one as nothing after "=", a missing one as "not found".
title_property() {
  xprop -id "$1" "$2" | sed -e "s/^$2([A-Z_0-9]*) = *//" -e 's/^"\(.*\)"$/\1/'
}
titles_of() {
  echo "WM_NAME=\"$(title_property "$1" WM_NAME)\" _NET_WM_NAME=\"$(title_property "$1" _NET_WM_NAME)\""
}
expect_titles() {
  local pid=$1 wanted=$2 what=$3 box seen
  box=$(box_of "$pid") || exit 1
  seen=$(titles_of "$box")
  if [ "$seen" != "WM_NAME=\"$wanted\" _NET_WM_NAME=\"$wanted\"" ]; then
    echo "$what: expected the title \"$wanted\", the window manager sees $seen" >&2
    exit 1
  fi
  echo "$what: $seen"
}

"$lumo" & first=$!
pids+=("$first")
expect_titles "$first" "" "first start-up box"
answer_box "$first"
wait_for grep -q "$first" "$mutex_file"
expect_titles "$first" "" "second start-up box"
answer_box "$first"

"$lumo" & second=$!
pids+=("$second")
expect_titles "$second" "" "second copy's first box"
answer_box "$second"
expect_titles "$second" "" "second copy's refusal"
answer_box "$second"
expect_titles "$second" "Halt" "second copy's halt box"
answer_box "$second"
echo "boxes without a title show none; the halt box shows \"Halt\""
