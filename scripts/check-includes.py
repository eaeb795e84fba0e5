#!/usr/bin/env python3
"""Checks the include rules of the tree and prints every offending line.

1. Every #include of one of our headers names a folder at or below the
   including file's own folder in the order of NIVRA_FOLDERS (the top
   CMakeLists.txt). Test sources (*_test.cpp, *_wxtest.cpp, *_fuzz.cpp) may
   also include tests/support/.
2. No two directories include each other, directly or round a longer cycle
   (test sources left out: they are built into their own executables).
3. A file that includes a window header (wx/...) or one of our *_wx.h headers
   is named as a window file: *_wx.h, *_wx.cpp, *_wx.cpp.in or *_wxtest.cpp.

Usage: check-includes.py [SOURCE_ROOT]   (exit status 1 on any fault)
"""
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = re.compile(r"\.(h|cpp|h\.in|cpp\.in)$")
TEST_SOURCE = re.compile(r"_(test|wxtest|fuzz)\.cpp$")
WINDOW_FILE = re.compile(r"_wx\.(h|cpp|cpp\.in)$|_wxtest\.cpp$")


def stated_order():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    m = re.search(r"set\(NIVRA_FOLDERS\s+([^)]*)\)", text)
    if not m:
        sys.exit("check-includes: no set(NIVRA_FOLDERS ...) in CMakeLists.txt")
    return m.group(1).split()


def tracked_sources():
    try:
        out = subprocess.run(["git", "-C", ROOT, "ls-files", "--cached", "--others",
                              "--exclude-standard"], check=True, capture_output=True,
                             text=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        out = [os.path.relpath(os.path.join(d, f), ROOT)
               for d, _, files in os.walk(ROOT) for f in files]
    return sorted(f for f in out if SOURCE.search(f) and os.path.isfile(os.path.join(ROOT, f)))


def folder_of(path, order):
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def find_cycle(graph):
    """Returns one cycle of the directed graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    order = stated_order()
    rank = {folder: i for i, folder in enumerate(order)}
    faults = []
    graph = {}
    witness = {}
    for path in tracked_sources():
        own = folder_of(path, order)
        is_test = bool(TEST_SOURCE.search(path))
        is_window = bool(WINDOW_FILE.search(path))
        lines = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            where = f"{path}:{number}: {line.strip()}"
            header = m.group(2)
            if header.startswith("wx/") or (m.group(1) == '"' and re.search(r"_wx\.h$", header)):
                if not is_window:
                    faults.append(f"{where}\n    a window header in a file not named *_wx.* "
                                  "or *_wxtest.cpp")
            if m.group(1) != '"':
                continue
            target = folder_of(header, order)
            if target is None:
                continue
            if own is None:
                faults.append(f"{where}\n    {os.path.dirname(path) or '.'} is not in the "
                              "order of NIVRA_FOLDERS (CMakeLists.txt)")
                continue
            if is_test and header.startswith("tests/support/"):
                continue
            if rank[target] > rank[own]:
                faults.append(f"{where}\n    points up: {target}/ lies above {own}/ in the "
                              "order of NIVRA_FOLDERS (CMakeLists.txt)")
            src_dir = os.path.dirname(path)
            dst_dir = os.path.dirname(header)
            if not is_test and src_dir != dst_dir:
                graph.setdefault(src_dir, set()).add(dst_dir)
                witness.setdefault((src_dir, dst_dir), where)
    cycle = find_cycle(graph)
    if cycle:
        faults.append("folders include each other: " + " -> ".join(cycle) + "\n" +
                      "\n".join("    " + witness[(a, b)] for a, b in zip(cycle, cycle[1:])))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} fault(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
