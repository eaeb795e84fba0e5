#!/usr/bin/env bash
# Runs each test driver with a FIFO in place of one of its files: each must
# fail within a few seconds (a blocking open would wait for a writer forever)
# and say so.
#   usage: fifo_readers.sh NVRTOOL IMGTOOL KVTOOL
set -uo pipefail
nvr=$1
img=$2
kv=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0

# expect_refusal NAME PATTERN COMMAND...: the command ends by itself,
# unsuccessfully or (with a PATTERN) saying what it could not open.
expect_refusal() {
  local name=$1 pattern=$2
  shift 2
  timeout 10 "$@" >out.txt 2>&1
  local rc=$?
  if [[ $rc -eq 124 ]]; then
    echo "FAIL $name: still waiting after 10 s"
    failed=1
  elif [[ $rc -eq 0 && ( -z $pattern || $(grep -c "$pattern" out.txt) -eq 0 ) ]]; then
    echo "FAIL $name: read a FIFO without complaint"
    cat out.txt
    failed=1
  else
    echo "ok   $name: $(head -c 200 out.txt | tr '\n' ' ')"
  fi
}

mkfifo fifo
expect_refusal "nvrtool check" "" "$nvr" check fifo
expect_refusal "nvrtool dump" "" "$nvr" dump fifo
expect_refusal "nvrtool export" "" "$nvr" export fifo BRISAN .
expect_refusal "nvrtool import of a directives file" "" "$nvr" import new.nvr fifo
expect_refusal "imgtool sniff" "" "$img" sniff fifo
expect_refusal "imgtool decode" "" "$img" decode fifo out.ppm
expect_refusal "kvtool dump of an initialisation file" "" "$kv" dump fifo

# A TORVEX data set with one of its files replaced by a FIFO.
mkdir set && "$kv" fixture set >/dev/null 2>&1 || { echo "FAIL: no fixture"; exit 1; }
printf '*CHARACTER IMAGES\r\n' >set/images.dir
for f in qchars qitems; do
  cp -r set "set-$f"
  rm "set-$f/$f"
  mkfifo "set-$f/$f"
  expect_refusal "kvtool dump with $f a FIFO" "Error opening" "$kv" dump "set-$f/torvex.ini" "set-$f/images.dir"
done
rm -f set/images.dir
mkfifo set/images.dir
expect_refusal "kvtool dump of a directives file" "Error opening" "$kv" dump set/torvex.ini set/images.dir
exit $failed
