#!/usr/bin/env python3
"""The DOM benchmark: bench/dom_benchmark.html builds 10 000 nodes with
createElement, createTextNode and appendChild, walks them by firstChild and
nextSibling, counts them with getElementsByTagName and restyles 1 000
elements reading offsetHeight after every 100, timing each phase itself with
Date. This runner loads it in Velka (headless, release build) and in headless
Chromium (Debian's chromium, --headless --dump-dom) in turn, reads the
figures each page leaves (Velka's script-error report, Chromium's dumped
DOM), and prints each phase's median with Velka's ratio to Chromium, then the
whole run (process start to exit, median) and the peak resident size of both.

Peak memory is sampled every 5 ms as the resident size summed over the
browser's processes (its session: Chromium's renderer and helpers count).

  bench/dom_benchmark.py [--runs N] [--build-dir DIR] [--no-install]

Installs chromium with apt-get when missing and builds velka_launcher and
velka_browser in build-release (or BUILD_DIR) first. Not part of ctest.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "bench", "dom_benchmark.html")
PHASES = ["build", "walk", "count", "restyle"]
FIGURES = re.compile(r"DOMBENCH ((?:\w+=\d+ ?)+)")


def log(text):
    print(text, file=sys.stderr, flush=True)


def prepare(build_dir, install):
    if install and not shutil.which("chromium"):
        log("installing chromium")
        subprocess.run(["apt-get", "install", "-y", "chromium"], check=True, stdout=sys.stderr,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DVELKA_TESTS=OFF"],
                       check=True, stdout=sys.stderr)
    subprocess.run(["cmake", "--build", build_dir, "-j3", "--target", "velka_launcher", "velka_browser"], check=True,
                   stdout=sys.stderr)


def session_rss_kb(pgid):
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.getpgid(int(entry)) != pgid:
                continue
            with open("/proc/%s/status" % entry) as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
                        break
        except (OSError, ValueError):
            continue
    return total


def run(command, timeout=300):
    """Runs the command in a session of its own: its output, its wall time
    from start to exit, and the peak of its processes' summed resident size."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    peak = 0
    output = []
    os.set_blocking(process.stdout.fileno(), False)
    while process.poll() is None:
        peak = max(peak, session_rss_kb(process.pid))
        chunk = process.stdout.read()
        if chunk:
            output.append(chunk)
        if time.monotonic() - start > timeout:
            os.killpg(process.pid, 9)
            raise RuntimeError("timed out: " + " ".join(command))
        time.sleep(0.005)
    elapsed = time.monotonic() - start
    rest = process.stdout.read()
    if rest:
        output.append(rest)
    return b"".join(output).decode("utf-8", "replace"), elapsed, peak


def figures(output, who):
    found = FIGURES.search(output)
    if not found:
        raise RuntimeError(who + " left no figures:\n" + output[-2000:])
    return {name: int(value) for name, value in (item.split("=") for item in found.group(1).split())}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build-dir", default=os.environ.get("BUILD_DIR", os.path.join(ROOT, "build-release")))
    parser.add_argument("--no-install", action="store_true")
    options = parser.parse_args()
    prepare(options.build_dir, not options.no_install)
    launcher = os.path.join(options.build_dir, "platform", "startup", "launcher", "velka")
    work = tempfile.mkdtemp(prefix="dom-bench-")
    url = "file://" + PAGE
    browsers = {
        "velka": lambda n: [launcher, "--headless", "--exit-after", "120000", "--screenshot",
                            os.path.join(work, "shot%d.png" % n), "--root", os.path.join(work, "device"), PAGE],
        "chromium": lambda n: ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                               "--user-data-dir=" + os.path.join(work, "chromium"), "--window-size=240,320",
                               "--dump-dom", url],
    }
    results = {name: {"phases": {phase: [] for phase in PHASES}, "whole": [], "peak": []} for name in browsers}
    # One warm-up each, then the trials go round the browsers in turn.
    for name, command in browsers.items():
        run(command(0))
    for n in range(1, options.runs + 1):
        for name, command in browsers.items():
            output, elapsed, peak = run(command(n))
            found = figures(output, name)
            for phase in PHASES:
                results[name]["phases"][phase].append(found[phase])
            results[name]["whole"].append(elapsed)
            results[name]["peak"].append(peak)
            log("%s run %d: %s whole %.3f s peak %d KB" % (name, n, found, elapsed, peak))
    shutil.rmtree(work, ignore_errors=True)

    velka = results["velka"]
    chromium = results["chromium"]
    print("DOM benchmark, median of %d runs (ms unless noted)" % options.runs)
    print("%-10s %10s %10s %8s" % ("phase", "velka", "chromium", "ratio"))
    for phase in PHASES:
        v = statistics.median(velka["phases"][phase])
        c = statistics.median(chromium["phases"][phase])
        print("%-10s %10.1f %10.1f %8s" % (phase, v, c, "%.2fx" % (v / c) if c else "n/a (0 ms)"))
    v = statistics.median(velka["whole"])
    c = statistics.median(chromium["whole"])
    print("%-10s %9.3fs %9.3fs %7.2fx" % ("whole run", v, c, v / c))
    v = max(velka["peak"]) / 1024
    c = max(chromium["peak"]) / 1024
    print("%-10s %8.1fMB %8.1fMB %7.2fx" % ("peak RSS", v, c, v / c))


if __name__ == "__main__":
    main()
