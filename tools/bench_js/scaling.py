#!/usr/bin/env python3
"""Measures how the script engine's costs grow with size: each case runs at
three sizes, timed inside the script, with the Velka script runner and, side
by side, with duk when it is installed. A case that grows linearly shows
times roughly in proportion to its sizes. Not part of ctest.

  tools/bench_js/scaling.py [--velka PATH] [--timeout S] [--filter TEXT]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name, sizes, body (SIZE is replaced by the size; the body runs timed)
CASES = [
    ("heap: 300000 short-lived objects with SIZE live", [25000, 50000, 100000],
     "var live = []; for (var i = 0; i < SIZE; i++) live.push({a: i, b: 'x'});\n"
     "var t = new Date();\n"
     "for (var i = 0; i < 300000; i++) { var o = {a: i, b: i + 1}; }\n"),
    ("heap: 300000 replacements in a fragmented heap of SIZE live objects", [25000, 50000, 100000],
     "var live = []; for (var i = 0; i < SIZE; i++) { live.push({a: i, s: 'v' + i}); var g = {b: i, c: 'g' + i}; }\n"
     "var t = new Date();\n"
     "for (var i = 0; i < 300000; i++) live[(i * 7919) % SIZE] = {a: i, s: 'w' + i};\n"),
    ("heap: 100000 strings of 512 characters in a fragmented heap of SIZE live objects", [25000, 50000, 100000],
     "var live = []; for (var i = 0; i < SIZE; i++) { live.push({a: i, c: [i, i, i, i, i]}); var g = [i, i, i, i, i, i]; }\n"
     "var big = 'x'; for (var i = 0; i < 9; i++) big += big;\n"
     "var t = new Date();\n"
     "for (var i = 0; i < 100000; i++) { live[(i * 7919) % SIZE] = {a: i, c: [i, i, i, i, i]}; var s = big + i; }\n"),
    ("heap: SIZE objects kept alive", [100000, 200000, 400000],
     "var t = new Date();\n"
     "var live = []; for (var i = 0; i < SIZE; i++) live.push({a: i, b: 'x'});\n"),
    ("properties: SIZE distinct keys on one object", [50000, 100000, 200000],
     "var t = new Date();\n"
     "var o = {}; for (var i = 0; i < SIZE; i++) o['k' + i] = i;\n"
     "var n = 0; for (var k in o) n++; if (n != SIZE) throw 'lost keys';\n"),
    ("properties: SIZE var declarations in one eval", [17500, 35000, 70000],
     "var parts = []; for (var i = 0; i < SIZE; i++) parts.push('var v' + i + ' = ' + i + ';');\n"
     "var text = parts.join('\\n');\n"
     "var t = new Date();\n"
     "eval(text);\n"),
    ("arrays: SIZE pushes", [1000000, 2000000, 4000000],
     "var t = new Date();\n"
     "var a = []; for (var i = 0; i < SIZE; i++) a.push(i); if (a.length != SIZE) throw 'short';\n"),
    ("strings: SIZE appends with +=", [25000, 50000, 100000],
     "var t = new Date();\n"
     "var s = ''; for (var i = 0; i < SIZE; i++) s += 'abcd'; if (s.length != 4 * SIZE) throw 'short';\n"),
]


def run(command, text, timeout):
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as handle:
        handle.write(text + "print('TIME ' + (new Date() - t));\n")
        path = handle.name
    try:
        done = subprocess.run(command + [path], capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout"
    finally:
        os.unlink(path)
    for line in done.stdout.splitlines():
        if line.startswith("TIME "):
            return "%.2f s" % (int(line[5:]) / 1000.0)
    return "failed: " + (done.stderr.strip() or done.stdout.strip())[:60]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velka", default=os.path.join(ROOT, "build-release", "tools", "script_runner",
                                                         "script_runner"))
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--filter")
    args = parser.parse_args()
    engines = []
    if os.access(args.velka, os.X_OK):
        engines.append(("velka", [args.velka]))
    else:
        print("no script runner at %s (build it first)" % args.velka, file=sys.stderr)
    if shutil.which("duk"):
        engines.append(("duk", ["duk"]))
    if not engines:
        return 1
    for name, sizes, body in CASES:
        if args.filter and args.filter not in name:
            continue
        print(name)
        for engine, command in engines:
            times = [run(command, body.replace("SIZE", str(size)), args.timeout) for size in sizes]
            print("  %-6s %s" % (engine, "   ".join("%d: %s" % (s, t) for s, t in zip(sizes, times))))
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
