#!/bin/sh
# A program that decodes a still image from a local file loads neither the
# media libraries nor the network library: they are opened when a video or a
# URL is first used. The URL read afterwards shows that the check can see a
# library being opened.
# usage: still_image_libraries.sh IMGTOOL CORPUS_DIR
set -u
imgtool=$1
corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

for image in "$corpus"/jpeg_colour.jpg "$corpus"/gif_plain.gif "$corpus"/bmp24.bmp; do
  if ! LD_DEBUG=libs "$imgtool" decode "$image" "$work/out.ppm" 2>"$work/libs.txt"; then
    echo "FAIL: imgtool cannot decode $image"
    status=1
  elif grep -E 'libgst|libcurl' "$work/libs.txt" >/dev/null; then
    echo "FAIL: decoding $image loaded:"
    grep -oE '[^ /]*(libgst|libcurl)[^ ]*' "$work/libs.txt" | sort -u
    status=1
  fi
done

# Nothing listens on the discard port: the read fails, after opening libcurl.
LD_DEBUG=libs "$imgtool" sniff http://127.0.0.1:9/x.gif 2>"$work/libs.txt" >/dev/null
if ! grep 'libcurl' "$work/libs.txt" >/dev/null; then
  echo "FAIL: reading a URL did not open libcurl"
  status=1
fi

[ $status -eq 0 ] && echo "passed"
exit $status
