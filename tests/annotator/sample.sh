#!/usr/bin/env bash
# The sample data set of the annotation editor: its characters and items
# files are made again from their description and must equal the files in
# the tree byte for byte, and kvtool's dump of the data set with its
# directives file must equal the expected one, without a message.
#   usage: sample.sh KVTOOL SAMPLE_FOLDER EXPECTED_DUMP
set -euo pipefail
kv=$1
sample=$2
expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$kv" make "$sample/description.txt" "$work"
for f in qchars qitems; do
  cmp "$work/$f" "$sample/$f" || { echo "$f differs from what description.txt makes"; exit 1; }
done

cp -r "$sample" "$work/copy"
cd "$work/copy"
"$kv" dump torvex.ini antimages >dump.txt 2>errors.txt
if [[ -s errors.txt ]]; then
  echo "unexpected messages:"; cat errors.txt; exit 1
fi
sed "s|$work/copy|SAMPLE|g" dump.txt | diff - "$expected" || { echo "dump differs from expected"; exit 1; }
echo ok
