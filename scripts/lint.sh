#!/usr/bin/env bash
# Checks the tree's naming dialect (stated in .clang-tidy) with clang-tidy.
#   scripts/lint.sh          the C++ files changed against main, committed or not
#   scripts/lint.sh --all    every C++ file of modules/, platform/, tests/ and tools/
#   scripts/lint.sh FILE...  the named files
# BUILD_DIR names the configured build folder whose compile_commands.json
# gives the flags (default: build). platform/clib keeps the C library's names
# and the fuzz targets libFuzzer's entry point; both are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "lint: no $build_dir/compile_commands.json; configure the build first" >&2
    exit 2
fi
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [ -z "$tidy" ]; then
    echo "lint: clang-tidy is not installed (apt-get install clang-tidy)" >&2
    exit 2
fi

if [ "${1:-}" = "--all" ]; then
    mapfile -t files < <(git ls-files modules platform tests tools)
elif [ $# -gt 0 ]; then
    files=("$@")
else
    base=$(git merge-base HEAD main 2>/dev/null || echo HEAD)
    mapfile -t files < <( (git diff --name-only --diff-filter=d "$base"; git ls-files --others --exclude-standard) | sort -u)
fi

selected=()
for file in "${files[@]}"; do
    case "$file" in
        platform/clib/* | tests/fuzz/*) continue ;;
        *.cpp | *.h) [ -f "$file" ] && selected+=("$file") ;;
    esac
done
if [ ${#selected[@]} -eq 0 ]; then
    echo "lint: no C++ file to check"
    exit 0
fi

# The files of a folder are checked together, parsed once (scripts/lint_folders.py).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
python3 scripts/lint_folders.py "$build_dir" "$tidy" "${selected[@]}" >"$log"
# Only the names in the checked files count: a header they include is
# judged when it is checked itself.
root=$(pwd)
warnings=$(grep "warning: invalid case style" "$log" | sed "s|^$root/||" | sort -u |
    awk -F: 'NR == FNR { wanted[$0] = 1; next } ($1 in wanted)' <(printf '%s\n' "${selected[@]}") - || true)
if grep -q ": error:" "$log"; then
    grep ": error:" "$log" | sort -u >&2
    echo "lint: clang-tidy could not read some files" >&2
    exit 2
fi
if [ -n "$warnings" ]; then
    echo "$warnings" >&2
    echo "lint: $(echo "$warnings" | wc -l) name(s) break the dialect of .clang-tidy" >&2
    exit 1
fi
echo "lint: ${#selected[@]} file(s) follow the naming dialect"
