#!/usr/bin/env python3
"""Decodes every file of the corpus with imgtool and with ImageMagick and
compares the pixels: BMP and GIF must be equal; JPEG may differ slightly,
since the decoder turns libjpeg's fancy upsampling off.

usage: compare_with_imagemagick.py IMGTOOL CORPUS_DIR
Prints "N passed, M failed".
"""
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED_TYPES = {
    ".bmp": "zz-application/zz-winassoc-bmp",
    ".gif": "image/gif",
    ".jpg": "image/jpeg",
}


def convert_program():
    for name in ("/usr/bin/convert", "/usr/bin/magick"):
        if os.path.exists(name):
            return [name]
    found = shutil.which("magick") or shutil.which("convert")
    return [found] if found else None


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    i += 1
    assert fields[0] == b"P6", path
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    assert maxval == 255, path
    return w, h, data[i:i + w * h * 3]


def main():
    imgtool, corpus = sys.argv[1], sys.argv[2]
    convert = convert_program()
    if convert is None:
        print("ImageMagick is missing")
        return 1
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(os.listdir(corpus)):
            ext = os.path.splitext(name)[1]
            if ext not in EXPECTED_TYPES:
                continue
            src = os.path.join(corpus, name)
            ours = os.path.join(tmp, name + ".ours.ppm")
            theirs = os.path.join(tmp, name + ".im.ppm")
            problems = []
            sniff = subprocess.run([imgtool, "sniff", src], capture_output=True, text=True)
            if sniff.stdout.strip() != EXPECTED_TYPES[ext]:
                problems.append("sniffed %r" % sniff.stdout.strip())
            r = subprocess.run([imgtool, "decode", src, ours], capture_output=True, text=True)
            if r.returncode != 0:
                problems.append("imgtool failed: " + r.stderr.strip())
            else:
                subprocess.run(convert + [src + "[0]", "+repage", "-depth", "8", "ppm:" + theirs],
                               check=True)
                w1, h1, a = read_ppm(ours)
                w2, h2, b = read_ppm(theirs)
                if (w1, h1) != (w2, h2):
                    problems.append("size %dx%d, ImageMagick %dx%d" % (w1, h1, w2, h2))
                else:
                    diffs = [abs(x - y) for x, y in zip(a, b)]
                    worst = max(diffs) if diffs else 0
                    mean = sum(diffs) / len(diffs) if diffs else 0
                    if ext == ".jpg":
                        if mean > 3.0 or worst > 64:
                            problems.append("JPEG differs: mean %.2f, max %d" % (mean, worst))
                    elif worst != 0:
                        problems.append("pixels differ: max %d" % worst)
            if problems:
                failed += 1
                print("FAIL %s: %s" % (name, "; ".join(problems)))
            else:
                passed += 1
                print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
