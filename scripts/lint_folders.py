#!/usr/bin/env python3
"""Runs clang-tidy over many files quickly: one translation unit per folder.

Parsing the standard library and the project's common headers costs most of
clang-tidy's time, and a file at a time pays it for every file. Here the
files of one folder are included into one unit that is parsed once, with the
flags of a source file of that folder. A unit that does not compile (two
files defining the same file-local name, say) is halved until its parts do,
down to a file at a time, so every file is checked either way.

    lint_folders.py BUILD_DIR CLANG_TIDY FILE...    (run from the tree's root)

Prints clang-tidy's diagnostics on standard output, as clang-tidy would.
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

EXTRA_ARGS = ["--quiet", "--extra-arg=-Wno-unknown-warning-option",
              "--extra-arg=-Wno-pragma-once-outside-header"]


def load_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    commands = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        commands[path] = entry
        for member in unity_members(path):
            # The batch's command, compiling the source in its place.
            commands.setdefault(member, unit_command(entry, member))
    return commands


UNITY_INCLUDE = re.compile(r'^#include "(.+)"$', re.MULTILINE)


def unity_members(path):
    """The sources a unity build's batch file includes (none for a source of
    its own): a unity build lists only its batches in the database."""
    if os.path.basename(os.path.dirname(path)) != "Unity" or not path.endswith(".cxx"):
        return []
    try:
        with open(path) as f:
            return [os.path.normpath(member) for member in UNITY_INCLUDE.findall(f.read())]
    except OSError:
        return []


def arguments_of(entry):
    """The entry's compiler arguments without the build's precompiled header.

    The test programs include a header precompiled by gcc (CMake's
    cmake_pch.hxx); clang cannot read gcc's file and would stop at it before
    reading the source, so the source is parsed as written instead."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for number, arg in enumerate(args):
        if skip:
            skip = False
            continue
        if arg == "-include" and number + 1 < len(args) and args[number + 1].endswith("cmake_pch.hxx"):
            skip = True
            continue
        if arg == "-Winvalid-pch":
            continue
        out.append(arg)
    return out


def has_error(text):
    """Whether clang-tidy reported an error, on a file ("f.cpp:1:2: error:") or
    on its own ("error: ...")."""
    return re.search(r"(^|: )error:", text, re.MULTILINE) is not None


def first_source_by_folder(commands):
    """The command of each folder's first source, by folder."""
    firsts = {}
    for path in sorted(commands):
        firsts.setdefault(os.path.dirname(path), commands[path])
    return firsts


def flags_for_folder(folder, firsts):
    """The command of a source in the folder, else of a folder below it, else
    the same of the nearest folder above: a folder of headers only (the tests'
    shared support, say) takes a neighbour's flags."""
    probe = folder
    while True:
        if probe in firsts:
            return firsts[probe]
        below = [path for path in firsts if path.startswith(probe + os.sep)]
        if below:
            return firsts[min(below)]
        parent = os.path.dirname(probe)
        if parent == probe:
            return None
        probe = parent


def unit_command(entry, unit_path):
    args = arguments_of(entry)
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if os.path.normpath(os.path.join(entry["directory"], arg)) == source:
            out.append(unit_path)
            continue
        out.append(arg)
    return {"directory": entry["directory"], "file": unit_path, "arguments": out}


def run_tidy(tidy, database, files):
    # The units live outside the tree, where clang-tidy would not find the
    # tree's configuration by itself.
    config = "--config-file=" + os.path.abspath(".clang-tidy")
    result = subprocess.run([tidy, "-p", database, config, *EXTRA_ARGS, *files],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return result.stdout


def write_database(scratch, number, path, entry):
    """A folder of its own holding a one-line database that checks PATH with
    the flags of ENTRY."""
    folder = os.path.join(scratch, f"file_{number}")
    os.mkdir(folder)
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump([unit_command(entry, path)], f)
    return folder


def write_unit(scratch, number, members, entry):
    """A folder of its own per unit, with the unit and its one-line database."""
    folder = os.path.join(scratch, f"unit_{number}")
    os.mkdir(folder)
    unit = os.path.join(folder, "unit.cpp")
    # Headers first, so that each is read on its own terms before a source
    # that includes it.
    ordered = sorted(members, key=lambda p: (not p.endswith(".h"), p))
    with open(unit, "w") as f:
        f.writelines(f'#include "{member}"\n' for member in ordered)
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump([unit_command(entry, unit)], f)
    return folder, unit


def parallel_runs():
    """LINT_JOBS, else the processors this process may run on."""
    if os.environ.get("LINT_JOBS"):
        return max(1, int(os.environ["LINT_JOBS"]))
    return len(os.sched_getaffinity(0))


def main():
    build_dir, tidy, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    commands = load_commands(build_dir)
    folders = {}
    for path in files:
        full = os.path.abspath(path)
        folders.setdefault(os.path.dirname(full), []).append(full)

    # Each round checks its groups side by side; a group whose unit does not
    # compile (two files with the same file-local name, say) is halved for
    # the next round, down to single files checked with the build's flags.
    pending = []
    firsts = first_source_by_folder(commands)
    for folder, members in sorted(folders.items()):
        pending.append((sorted(members), flags_for_folder(folder, firsts)))
    outputs = []
    verbose = bool(os.environ.get("LINT_VERBOSE"))
    with tempfile.TemporaryDirectory(prefix="velka-lint-") as scratch, \
            ThreadPoolExecutor(parallel_runs()) as pool:
        number = 0
        while pending:
            jobs = []
            for members, entry in pending:
                number += 1
                if len(members) == 1:
                    own = commands.get(members[0], entry)
                    database = build_dir if own is None else write_database(scratch, number, members[0], own)
                    jobs.append((members, entry, (database, members[0])))
                elif entry is None:
                    jobs.append((members, entry, (build_dir, None)))
                else:
                    jobs.append((members, entry, write_unit(scratch, number, members, entry)))

            def run(job):
                members, _, (database, unit) = job
                return run_tidy(tidy, database, members if unit is None else [unit])

            pending = []
            for (members, entry, unit), text in zip(jobs, pool.map(run, jobs)):
                if len(members) > 1 and entry is not None and has_error(text):
                    if verbose:
                        first = next(l for l in text.splitlines() if has_error(l))
                        print(f"lint: halving {len(members)} files: {first}", file=sys.stderr)
                    half = len(members) // 2
                    pending += [(members[:half], entry), (members[half:], entry)]
                else:
                    outputs.append(text)
    sys.stdout.write("".join(outputs))


if __name__ == "__main__":
    main()
