#!/usr/bin/env bash
# The installer's drop shadow and its message boxes sit on its window under a real window
# manager with a compositor, start after start: the window manager places and frames the
# window after it has been mapped, which the toolkit's own record of the position may not
# follow. Each start opens the exit tip, drags the window and opens the tip again; the
# shadows must lie under their windows and each box in the middle of the window.
#
# usage: boxes_on_window.sh <installer> [starts]   (exit 77 when a needed program is missing)
set -uo pipefail
installer=${1:?usage: boxes_on_window.sh <installer> [starts]}
starts=${2:-20}

for tool in Xvfb openbox xcompmgr xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "boxes_on_window: $tool is missing (scripts/setup installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d)
chmod 700 "$scratch"
background=()
cleanup() {
  for pid in "${background[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own, with a window manager and a compositor on it.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
background+=($!)
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
exec 3>&-
[[ -s $scratch/display ]] || { echo "boxes_on_window: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$scratch/display")
openbox >"$scratch/openbox.log" 2>&1 &
background+=($!)
xcompmgr >"$scratch/xcompmgr.log" 2>&1 &
background+=($!)
for _ in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q '"xcompmgr"' && break; sleep 0.1; done

# The installer refuses to run beside any Plotwise: where it can, each start gets a process
# namespace of its own, so that other runs on this machine do not stop it.
isolate=()
if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
  isolate=(unshare --pid --fork --mount-proc --kill-child)
fi

# x y width height of every mapped window titled $1, on the screen.
windows() {
  xwininfo -root -tree 2>/dev/null | sed -n \
    "s/.*\"$1\": (\"[^\"]*\" \"[^\"]*\")  \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]*  +\([-0-9]*\)+\([-0-9]*\).*/\3 \4 \1 \2/p"
}
# The first such window once it is there and has kept its place for a moment.
settled() {
  local last="" now
  for _ in $(seq 100); do
    now=$(windows "$1" | head -1)
    [[ -n $now && $now == "$last" ]] && { echo "$now"; return; }
    last=$now
    sleep 0.2
  done
  echo "$last"
}
# The shadow of a window of width $1 (a window of the program's name, 12 pixels wider), once
# it lies at $2,$3 or has had five seconds to get there: a slow start (a sanitizer build, a
# busy machine) maps it a little after its window and places it a moment later.
shadow_of() {
  local found=""
  for _ in $(seq 25); do
    found=$(windows installer | awk -v w=$(($1 + 12)) '$3 == w' | head -1)
    [[ $found == "$2 $3 "* ]] && break
    sleep 0.2
  done
  echo "$found"
}
near() { (($1 - $2 >= -1 && $1 - $2 <= 1)); }

passed=0
failed=0
for run in $(seq "$starts"); do
  home=$scratch/run$run
  mkdir -p "$home/home" "$home/tmp" "$home/runtime"
  chmod 700 "$home/home" "$home/tmp" "$home/runtime"
  HOME=$home/home TMPDIR=$home/tmp XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb \
    "${isolate[@]}" "$installer" -ischecknet=false >"$home/log" 2>&1 &
  pid=$!
  faults=()
  read -r mx my mw mh <<<"$(settled Plotwise)"
  if [[ -z ${mx:-} ]]; then
    faults+=("no window")
  else
    for step in first dragged; do
      read -r sx sy _ _ <<<"$(shadow_of "$mw" $((mx - 4)) $((my - 4)))"
      [[ ${sx:-} == $((mx - 4)) && ${sy:-} == $((my - 4)) ]] ||
        faults+=("$step: shadow at ${sx:-none},${sy:-none} for the window at $mx,$my")
      # The exit tip: the close button at the right of the caption.
      xdotool mousemove $((mx + 582)) $((my + 17)) click 1
      read -r bx by bw bh <<<"$(settled 消息框)"
      if [[ -z ${bx:-} ]]; then
        faults+=("$step: no exit tip")
        break
      fi
      near "$bx" $((mx + mw / 2 - bw / 2)) && near "$by" $((my + mh / 2 - bh / 2)) ||
        faults+=("$step: exit tip at $bx,$by for the window at $mx,$my")
      read -r tx ty _ _ <<<"$(shadow_of "$bw" $((bx - 5)) $((by - 5)))"
      [[ ${tx:-} == $((bx - 5)) && ${ty:-} == $((by - 5)) ]] ||
        faults+=("$step: the tip's shadow at ${tx:-none},${ty:-none} for the tip at $bx,$by")
      # A misplaced tip may lie off the screen, where its buttons cannot be clicked.
      [[ $step == dragged ]] || ((${#faults[@]} > 0)) && break
      # "取消" keeps the installer open.
      xdotool mousemove $((bx + 110)) $((by + 146)) click 1
      for _ in $(seq 50); do [[ -z $(windows 消息框) ]] && break; sleep 0.1; done
      # Drag the window by its caption.
      xdotool mousemove $((mx + 200)) $((my + 17)) mousedown 1
      for i in $(seq 1 10); do xdotool mousemove $((mx + 200 + 12 * i)) $((my + 17 + 6 * i)); done
      xdotool mouseup 1
      read -r mx my mw mh <<<"$(settled Plotwise)"
    done
  fi
  if ((${#faults[@]} == 0)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    for fault in "${faults[@]}"; do echo "start $run: $fault"; done
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
echo "boxes_on_window: $passed passed, $failed failed"
((failed == 0))
