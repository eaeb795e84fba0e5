#!/usr/bin/env bash
# Runs a command on an X display of its own: starts an Xvfb server on a free
# display number (the server picks it, so that processes started side by side
# never race for one), runs the command with DISPLAY set, stops the server and
# returns the command's exit status. Window test executables run this way can
# run in parallel without fighting over focus.
#   usage: own_display.sh COMMAND [ARG...]
set -u
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
# The server goes with this script, however it ends.
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT
# The server writes the display number and a newline once it accepts clients.
for ((i = 0; i < 600; i++)); do
  if [[ $(wc -l <"$dir/display") -ge 1 ]]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.05
done
read -r number <"$dir/display" || number=
if [[ -z $number ]]; then
  echo "own_display.sh: Xvfb did not start" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=:$number "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
