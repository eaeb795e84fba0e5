#!/usr/bin/env bash
# The editor's automation server end to end, with the program as built:
#   1. "-RegServer" / "-UnregServer" write and remove the per-user service
#      file and exit with 0 without a display; the program lies in a folder
#      whose name needs quoting in the file's Exec line;
#   2. on a private session bus a client asks for Nivra.Application1: the bus
#      starts the editor hidden from that file, the client reads TheAnswer
#      and ServerName and calls Quit, and the editor ends;
#   3. a client that only reads and leaves ends the hidden editor too;
#   4. "nivra -Automation" started directly keeps its window hidden and ends
#      with 0 on Quit; meanwhile a second editor started by the user finds
#      the name taken, says so in one line and runs with its window shown;
#   5. without a bus the editor starts and runs; a hidden one ends.
#   usage: automation_e2e.sh NIVRA AUTOMATION_CLIENT WORK_PARENT
set -euo pipefail
built=$1
client=$2
work=$(mktemp -d "$3/automation-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config NO_AT_BRIDGE=1
service=$XDG_DATA_HOME/dbus-1/services/Nivra.Application1.service
bin="$work/it's my \"bin\" \\ zoë"
mkdir -p "$bin"
ln "$built" "$bin/nivra" 2>/dev/null || cp "$built" "$bin/nivra"
nivra="$bin/nivra"

# Waits up to 30 s for a condition given as a command.
wait_for() {
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# The editor's main windows that are on the screen.
shown_windows() {
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "NIVRA - .*/\1/p' |
    while read -r id; do
      if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then echo "$id"; fi
    done | wc -l
}

echo "== 1. registration"
env -u DISPLAY "$nivra" -RegServer || fail "-RegServer did not exit with 0"
[[ -f $service ]] || fail "no service file"
grep -qx 'Name=Nivra.Application1' "$service" || fail "no name line"
env -u DISPLAY "$nivra" -unregserver || fail "-unregserver did not exit with 0"
[[ ! -e $service ]] || fail "service file not removed"
env -u DISPLAY "$nivra" -REGSERVER || fail "-REGSERVER did not exit with 0"
cat "$service"

# Each of the following runs on a private session bus of its own.
session2() {
  "$client" get TheAnswer get ServerName pid quit wait-gone >"$work/out2.txt"
}
session3() {
  gdbus call --session --dest Nivra.Application1 --object-path /Nivra/Application1 \
    --method org.freedesktop.DBus.Properties.Get Nivra.Application1 TheAnswer >"$work/out3.txt"
  "$client" wait-gone
}
session4() {
  "$nivra" -Automation 2>"$work/hidden.err" &
  local hidden=$!
  gdbus wait --session --timeout 30 Nivra.Application1 || { echo "no bus name"; return 1; }
  [[ $(shown_windows) == 0 ]] || { echo "the hidden editor shows a window"; return 1; }
  "$nivra" 2>"$work/visible.err" &
  local visible=$!
  wait_for grep -q "owned by another program" "$work/visible.err" || { echo "no line"; return 1; }
  sleep 1
  running $visible || { echo "the second editor ended"; return 1; }
  [[ $(shown_windows) == 1 ]] || { echo "the second editor shows no window"; return 1; }
  kill $visible
  wait $visible || true
  "$client" get TheAnswer quit >"$work/out4.txt" || return 1
  local rc=0
  wait $hidden || rc=$?
  echo "hidden exit $rc" >>"$work/out4.txt"
}
export -f session2 session3 session4 wait_for running ended shown_windows
export client work nivra

echo "== 2. started by the bus, Quit"
dbus-run-session -- bash -c session2 || fail "client session"
cat "$work/out2.txt"
mapfile -t out <"$work/out2.txt"
[[ ${out[0]} == 42 ]] || fail "TheAnswer"
[[ ${out[1]} == "'$(hostname)'" ]] || fail "ServerName"
[[ ${out[3]} == quit ]] || fail "Quit not answered"
wait_for ended "${out[2]}" || fail "the editor started by the bus did not end"

echo "== 3. started by the bus, the client leaves"
dbus-run-session -- bash -c session3 || fail "the hidden editor stayed after its client left"
cat "$work/out3.txt"
grep -qx '(<42>,)' "$work/out3.txt" || fail "gdbus read no 42"

echo "== 4. started directly, a second editor, Quit"
dbus-run-session -- bash -c session4 || fail "session 4"
cat "$work/out4.txt" "$work/visible.err"
[[ $(wc -l <"$work/visible.err") == 1 ]] || fail "not one line about the bus"
grep -qx 'hidden exit 0' "$work/out4.txt" || fail "the hidden editor did not end with 0"
[[ ! -s $work/hidden.err ]] || fail "the hidden editor wrote: $(cat "$work/hidden.err")"

echo "== 5. no bus"
nobus=unix:path=$work/no-bus
DBUS_SESSION_BUS_ADDRESS=$nobus "$nivra" 2>"$work/nobus.err" &
pids+=($!)
wait_for grep -q 'no automation server' "$work/nobus.err" || fail "no line about the bus"
sleep 1
running "${pids[-1]}" || fail "the editor did not run without a bus"
[[ $(shown_windows) == 1 ]] || fail "the editor shows no window without a bus"
kill "${pids[-1]}"
cat "$work/nobus.err"
DBUS_SESSION_BUS_ADDRESS=$nobus timeout 60 "$nivra" -Automation 2>/dev/null ||
  fail "a hidden editor without a bus did not end with 0"
echo "all passed"
