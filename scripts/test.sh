#!/usr/bin/env bash
# Installs the dependencies, builds Velka with the sanitizers on and runs every test.
#   scripts/test.sh [ctest arguments...]
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/check-layers.sh

build_dir=${BUILD_DIR:-build}
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # A clone in another folder (CI's) finds what a build elsewhere put in the
    # cache: paths below the project count relative to it, and the folder a
    # compiler runs in is left out of the hash.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    # The test programs share a precompiled header; ccache reuses compiles
    # that include it only when told that its definitions and times are fixed.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

# A unity build compiles a library's files in batches of 16, reading the
# headers they share once for the batch.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVELKA_SANITIZE=ON \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 "${launcher[@]}"
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build_dir"
ctest --output-on-failure -j "$jobs" "$@"
