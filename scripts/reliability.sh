#!/usr/bin/env bash
# The reliability tests with their full counts: the soak loads 2 000 pages
# (measured after page 200), the kill loop kills the program 200 times, the
# dripping server sends one byte a second and the hanging host gets 10 000
# images. CI runs the same tests with smaller counts (the ctests "reliability_*"),
# the hanging host's 10 000 images excepted.
#
# Usage: scripts/reliability.sh [GTEST_FILTER]
# BUILD_DIR chooses the build folder (default build, the sanitizer build of
# scripts/test.sh). Prints each test's figures; takes about an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/setup.sh
cmake --build "$build" -j"$(nproc)" --target reliability_tests velka_launcher velka_browser
fonts=$(grep -o 'FONTCONFIG_FILE=[^;" ]*' "$build/tests/reliability/CTestTestfile.cmake" | head -1 | cut -d= -f2 || true)
if [ -n "$fonts" ]; then export FONTCONFIG_FILE="$fonts"; fi
export VELKA_SOAK_PAGES=2000 VELKA_SOAK_FIRST_MEASURED=200
export VELKA_KILL_RUNS=200
export VELKA_RELIABILITY_DRIP_MS=1000 VELKA_RELIABILITY_IMAGES=10000
export VELKA_RELIABILITY_TIME_LIMIT_MS=900000
"$build/tests/reliability/reliability_tests" --gtest_filter="${1:-*}"
