#!/usr/bin/env python3
"""Runs the SunSpider 0.9.1 programs and the V8 benchmark suite v6 with the
Velka script runner and, side by side in the same run, with the duk and mujs
interpreters and Node's V8 with its compilers off (node --jitless), and prints
per-test times, scores, peak memory and the ratios.

SunSpider: each program is run standalone, once per engine and repetition; the
time is the CPU time (user + system) of the process, or its wall-clock time
with --clock wall (best of --repeat runs), start-up included; each engine's
start-up (an empty program) is printed after the table. The table ends with the total and
the geometric mean of the per-test ratios over the tests both engines finish.
V8 suite: base.js, then one benchmark file, then a small driver that runs the
suite and prints its score; MIN_TIME (10 s per benchmark in base.js) is set to
--min-time milliseconds so that a run takes minutes rather than hours. A
higher score is better. This base.js scales its scores by MIN_TIME, so scores
compare only between runs with the same --min-time; the ratios do not depend
on it. Each V8 test's peak resident set size (the process's maxrss) is
printed beside the peers'.

Node runs each file as a classic script in its main context (vm), after a
print that writes its arguments as the other shells' print does.

Engines that are missing are skipped (duktape, mujs and nodejs are installed
through apt-get when absent and --no-install is not given). Not part of ctest.

  tools/bench_js/run_bench.py [--velka PATH] [--only sunspider|v8]
      [--repeat N] [--min-time MS] [--timeout S] [--filter TEXT] [--clock cpu|wall]
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_SHARED = os.path.join(os.path.dirname(ROOT), "shared")
NAME_WIDTH = 14
NAME_COLUMN = "%14s"
NUMBER_COLUMN = "%14.3f"
RATIO_COLUMN = "%20s"
V8_BENCHMARKS = ["richards", "deltablue", "crypto", "raytrace", "earley-boyer", "regexp", "splay"]

# Runs the file named by the first argument as a global script with print.
NODE_SHIM = """
var fs = require('fs'), vm = require('vm');
globalThis.print = function () { console.log(Array.prototype.join.call(arguments, ' ')); };
vm.runInThisContext(fs.readFileSync(process.argv[2], 'utf8'), {filename: process.argv[2]});
"""
PEERS = (("duk", "duktape"), ("mujs", "mujs"), ("node", "nodejs"))
# GNU time reports the peak RSS of the engine alone: a process forked from
# this script would count the script's own pages as its peak.
GNU_TIME = "/usr/bin/time"

V8_DRIVER = """
var __failed = false;
BenchmarkSuite.RunSuites({
  NotifyResult: function(name, result) { print('RESULT ' + name + ': ' + result); },
  NotifyError: function(name, error) { __failed = true; print('ERROR ' + name + ': ' + error); },
  NotifyScore: function(score) { if (!__failed) print('SCORE ' + score); }
});
"""


def ensure_peers(install):
    missing = [pkg for cmd, pkg in PEERS if shutil.which(cmd) is None]
    if not os.access(GNU_TIME, os.X_OK):
        missing.append("time")
    if not missing or not install:
        return
    apt = ["apt-get", "install", "-y", "-q"] + missing
    if subprocess.run(apt, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update", "-q"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(apt, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_engines(velka_path, scratch):
    engines = []
    if velka_path and os.access(velka_path, os.X_OK):
        engines.append(("velka", [velka_path]))
    else:
        print("note: Velka script runner not found at %s; running the peers only" % velka_path)
    for name, package in PEERS:
        path = shutil.which(name)
        if not path:
            print("note: %s (%s) is not installed; skipped" % (name, package))
        elif name == "node":
            shim = os.path.join(scratch, "node_shim.js")
            with open(shim, "w") as shim_file:
                shim_file.write(NODE_SHIM)
            engines.append(("node-jitless", [path, "--jitless", shim]))
        else:
            engines.append((name, [path]))
    return engines


class Run:
    """What one run of an engine over a file gave: the time (None when it
    failed or timed out), a status, the output and the peak RSS in MB."""

    def __init__(self, elapsed, status, output, peak_mb=None):
        self.elapsed = elapsed
        self.status = status
        self.output = output
        self.peak_mb = peak_mb


def run_file(command, path, timeout, clock="wall"):
    """Runs the engine on the file; the time is the process's CPU time
    (user + system) or its wall-clock time, read with its own rusage."""
    measured = os.access(GNU_TIME, os.X_OK)
    with tempfile.TemporaryFile() as output_file, tempfile.NamedTemporaryFile("r") as peak_file:
        if measured:
            command = [GNU_TIME, "-f", "%M", "-o", peak_file.name] + command
        start = time.monotonic()
        process = subprocess.Popen(command + [path], stdout=output_file, stderr=subprocess.STDOUT)
        timer = threading.Timer(timeout, process.kill)
        timer.start()
        try:
            _, wait_status, usage = os.wait4(process.pid, 0)
        finally:
            timer.cancel()
        process.returncode = os.waitstatus_to_exitcode(wait_status)
        wall = time.monotonic() - start
        output_file.seek(0)
        output = output_file.read().decode("utf-8", "replace")
        peak_text = peak_file.read().strip().splitlines()
    if os.WIFSIGNALED(wait_status) and wall >= timeout:
        return Run(None, "timeout", "")
    if process.returncode != 0:
        lines = [line.strip() for line in output.splitlines() if line.strip()]
        return Run(None, "failed", (lines[0] if lines else "exit %d" % process.returncode)[:70])
    elapsed = usage.ru_utime + usage.ru_stime if clock == "cpu" else wall
    peak_mb = int(peak_text[-1]) / 1024.0 if measured and peak_text and peak_text[-1].isdigit() else None
    return Run(elapsed, "ok", output, peak_mb)


def ratio_text(ours, theirs):
    if ours is None or theirs is None or theirs == 0:
        return "-"
    return "%.2f" % (ours / theirs)


def print_table(title, rows, engines, unit, better, geometric=False):
    names = [name for name, _ in engines]
    peers = [name for name in names if name != "velka"]
    header = "%-28s" % title + "".join(NAME_COLUMN % name for name in names)
    if "velka" in names:
        header += "".join(RATIO_COLUMN % ("velka/" + peer) for peer in peers)
    print()
    print(header + "   (%s, %s is better)" % (unit, better))
    totals = {name: 0.0 for name in names}
    complete = {name: True for name in names}
    for test, values in rows:
        line = "%-28s" % test
        for name in names:
            value = values.get(name)
            if isinstance(value, float):
                line += NUMBER_COLUMN % value
                totals[name] += value
            else:
                line += NAME_COLUMN % (value or "-")
                complete[name] = False
        if "velka" in names:
            for peer in peers:
                ours, theirs = values.get("velka"), values.get(peer)
                both = isinstance(ours, float) and isinstance(theirs, float)
                line += RATIO_COLUMN % (ratio_text(ours, theirs) if both else "-")
        print(line)
    if geometric:
        # Scores combine as the suite does: the geometric mean.
        for name in names:
            scores = [values[name] for _, values in rows if isinstance(values.get(name), float)]
            totals[name] = math.exp(sum(math.log(v) for v in scores) / len(scores)) if scores else 0.0
    line = "%-28s" % ("geometric mean" if geometric else "total")
    for name in names:
        line += NAME_COLUMN % (("%.3f" % totals[name]) + ("" if complete[name] else "*"))
    if "velka" in names:
        for peer in peers:
            line += RATIO_COLUMN % ratio_text(totals["velka"], totals[peer])
    print(line)
    if not geometric and "velka" in names and peers:
        # The mean of the per-test ratios, over the tests both engines finish.
        line = "%-28s" % "geometric mean of ratios" + " " * (NAME_WIDTH * len(names))
        for peer in peers:
            ratios = [values["velka"] / values[peer] for _, values in rows
                      if isinstance(values.get("velka"), float) and isinstance(values.get(peer), float)
                      and values[peer] > 0 and values["velka"] > 0]
            mean = math.exp(sum(math.log(r) for r in ratios) / len(ratios)) if ratios else None
            line += RATIO_COLUMN % ("-" if mean is None else "%.2f (%d)" % (mean, len(ratios)))
        print(line)
    if not all(complete.values()):
        print("(* some tests failed or timed out for this engine: its %s leaves them out)"
              % ("mean" if geometric else "total"))


def run_sunspider(shared, engines, args):
    folder = os.path.join(shared, "bench", "js", "sunspider-0.9.1")
    with open(os.path.join(folder, "LIST")) as listing:
        tests = [line.strip() for line in listing if line.strip()]
    rows = []
    for test in tests:
        if args.filter and args.filter not in test:
            continue
        path = os.path.join(folder, test + ".js")
        values = {}
        for name, command in engines:
            best = None
            for _ in range(args.repeat):
                run = run_file(command, path, args.timeout, args.clock)
                if run.elapsed is None:
                    best = run.status
                    if run.output:
                        print("  %s %s: %s" % (name, test, run.output))
                    break
                best = run.elapsed if best is None else min(best, run.elapsed)
            values[name] = best
        rows.append((test, values))
        sys.stdout.flush()
    print_table("SunSpider 0.9.1", rows, engines, "%s seconds" % args.clock, "lower")
    # Each test runs in a process of its own: its time includes the engine's
    # start-up, shown here as the time of an empty program.
    with tempfile.NamedTemporaryFile("w", suffix=".js") as empty:
        startup = []
        for name, command in engines:
            runs = [run_file(command, empty.name, args.timeout, args.clock) for _ in range(args.repeat)]
            times = [run.elapsed for run in runs if run.elapsed is not None]
            startup.append("%s %s" % (name, "%.3f" % min(times) if times else "failed"))
        print("start-up (an empty program, %s seconds): %s" % (args.clock, ", ".join(startup)))


def run_v8(shared, engines, args, scratch):
    folder = os.path.join(shared, "bench", "js", "v8-benchmarks-v6")
    with open(os.path.join(folder, "base.js")) as base_file:
        base = base_file.read()
    rows = []
    times = []
    peaks = []
    for bench in V8_BENCHMARKS:
        if args.filter and args.filter not in bench:
            continue
        with open(os.path.join(folder, bench + ".js")) as bench_file:
            source = bench_file.read()
        path = os.path.join(scratch, bench + ".js")
        with open(path, "w") as combined:
            combined.write(base + "\nMIN_TIME = %d;\n" % args.min_time + source + V8_DRIVER)
        scores = {}
        elapsed_values = {}
        peak_values = {}
        for name, command in engines:
            run = run_file(command, path, args.timeout)
            output = run.output
            if run.elapsed is None:
                scores[name] = elapsed_values[name] = peak_values[name] = run.status
                if output:
                    print("  %s %s: %s" % (name, bench, output))
                continue
            match = re.search(r"^SCORE (\S+)", output, re.M)
            if match:
                scores[name] = float(match.group(1))
            else:
                error = re.search(r"^ERROR (.*)$", output, re.M)
                print("  %s %s: %s" % (name, bench, error.group(1)[:60] if error else "no score"))
                scores[name] = "error"
            elapsed_values[name] = run.elapsed
            peak_values[name] = run.peak_mb
        rows.append((bench, scores))
        times.append((bench, elapsed_values))
        peaks.append((bench, peak_values))
        sys.stdout.flush()
    print_table("V8 benchmark suite v6", rows, engines, "score", "higher", geometric=True)
    print_table("V8 suite wall time", times, engines, "seconds", "lower")
    print_table("V8 suite peak RSS", peaks, engines, "MB", "lower", geometric=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velka", default=os.path.join(ROOT, "build", "tools", "script_runner", "script_runner"),
                        help="the Velka script runner (runs one file, offers print)")
    parser.add_argument("--shared", default=os.environ.get("VELKA_SHARED_DIR", DEFAULT_SHARED))
    parser.add_argument("--only", choices=["sunspider", "v8"])
    parser.add_argument("--repeat", type=int, default=3, help="SunSpider runs per test and engine (best kept)")
    parser.add_argument("--min-time", type=int, default=2000, help="V8 suite milliseconds per benchmark")
    parser.add_argument("--timeout", type=float, default=600.0, help="seconds before a run is abandoned")
    parser.add_argument("--filter", help="only tests whose name contains this text")
    parser.add_argument("--clock", choices=["cpu", "wall"], default="cpu",
                        help="SunSpider times: CPU time of the process (default) or wall-clock time")
    parser.add_argument("--no-install", action="store_true", help="do not apt-get install the peers")
    args = parser.parse_args()

    ensure_peers(not args.no_install)
    with tempfile.TemporaryDirectory(prefix="velka-bench-") as scratch:
        engines = find_engines(args.velka, scratch)
        if not engines:
            print("no engine to run")
            return 1
        if args.only != "v8":
            run_sunspider(args.shared, engines, args)
        if args.only != "sunspider":
            run_v8(args.shared, engines, args, scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
