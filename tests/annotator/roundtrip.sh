#!/usr/bin/env bash
# Reads a directives file that uses every image directive, overlay kind and
# option; compares the model with the expected one; rewrites every kind in
# place; checks that the model is unchanged, that the bytes outside the
# directives are kept, and that a second rewrite changes nothing.
#   usage: roundtrip.sh KVTOOL DATA_FOLDER
set -euo pipefail
kv=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$kv" fixture .
cp "$data/all.dir" all.dir
models() { grep -v '^location' "$1"; }

"$kv" dump torvex.ini all.dir >before.txt 2>errors.txt
if [[ -s errors.txt ]]; then
  echo "unexpected messages:"; cat errors.txt; exit 1
fi
diff <(models before.txt) "$data/all.expected" || { echo "model differs from expected"; exit 1; }

for kind in 0 1 2 3 4 5; do "$kv" rewrite torvex.ini all.dir $kind; done
"$kv" dump torvex.ini all.dir >after.txt
diff <(models before.txt) <(models after.txt) || { echo "model changed by rewriting"; exit 1; }
[[ -f all.BAK ]] || { echo "no backup"; exit 1; }
head -c 44 all.dir | cmp - <(head -c 44 "$data/all.dir") || { echo "leading bytes changed"; exit 1; }
tail -c 6 all.dir | cmp - <(printf '*END\r\n') || { echo "trailing bytes changed"; exit 1; }

cp all.dir first.dir
for kind in 5 4 3 2 1 0; do "$kv" rewrite torvex.ini all.dir $kind; done
cmp first.dir all.dir || { echo "second rewrite is not stable"; exit 1; }
echo ok
