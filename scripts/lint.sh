#!/usr/bin/env bash
# Checks the tree's naming dialect (stated in .clang-tidy) with clang-tidy.
#   scripts/lint.sh          the C++ files changed against main, committed or not
#   scripts/lint.sh --all    every C++ file of modules/, platform/, tests/ and tools/
#   scripts/lint.sh FILE...  the named files
# --update-cache (with any of them) records the files found clean in
# scripts/lint_checked_files.txt, to be committed with them.
# A file whose content and .clang-tidy are the ones recorded there passed
# before and is not parsed again: a file's names are judged from its own
# declarations, so its content decides. Any other file is checked, so a
# changed or new file is always judged as it stands.
# BUILD_DIR names the configured build folder whose compile_commands.json
# gives the flags (default: build); LINT_JOBS the clang-tidy runs at once.
# platform/clib keeps the C library's names and the fuzz targets libFuzzer's
# entry point; both are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

update_cache=0
mode=changed
args=()
for arg in "$@"; do
    case "$arg" in
        --update-cache) update_cache=1 ;;
        --all) mode=all ;;
        *) mode=named; args+=("$arg") ;;
    esac
done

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

# The C++ files the dialect covers, among the given paths.
lintable() {
    local file
    for file in "$@"; do
        case "$file" in
            platform/clib/* | tests/fuzz/*) continue ;;
            *.cpp | *.h) if [ -f "$file" ]; then echo "$file"; fi ;;
        esac
    done
}

tree_files() {
    lintable $(git ls-files --cached --others --exclude-standard modules platform tests tools | sort -u)
}

case "$mode" in
    all) mapfile -t selected < <(tree_files) ;;
    named) mapfile -t selected < <(lintable "${args[@]}") ;;
    changed)
        base=$(git merge-base HEAD main 2>/dev/null || echo HEAD)
        mapfile -t selected < <(lintable $( (git diff --name-only --diff-filter=d "$base"
            git ls-files --others --exclude-standard) | sort -u))
        ;;
esac
if [ ${#selected[@]} -eq 0 ] && [ $update_cache -eq 0 ]; then
    echo "lint: no C++ file to check"
    exit 0
fi

# The record of clean files: a line naming .clang-tidy's content, then one
# line per file, the hash of the content found clean and the path. The
# hashes are git's blob hashes of the files as they are on disk now.
cache=scripts/lint_checked_files.txt
config=$(git hash-object .clang-tidy)
declare -A clean=()
if [ -f "$cache" ] && [ "$(sed -n '/^config /{s///p;q}' "$cache")" = "$config" ]; then
    while read -r hash path; do
        clean["$hash $path"]=1
    done < <(grep -E '^[0-9a-f]{40} ' "$cache")
fi
declare -A content=()
hash_files() {
    local -a paths=("$@") hashes
    [ ${#paths[@]} -gt 0 ] || return 0
    mapfile -t hashes < <(git hash-object -- "${paths[@]}")
    local i
    for i in "${!paths[@]}"; do
        content["${paths[$i]}"]=${hashes[$i]}
    done
}
hash_files "${selected[@]}"

checked=()
for file in "${selected[@]}"; do
    [ -n "${clean["${content[$file]} $file"]:-}" ] || checked+=("$file")
done

# The files of a folder are checked together, parsed once (scripts/lint_folders.py).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ${#checked[@]} -gt 0 ]; then
    python3 scripts/lint_folders.py "$build_dir" "$tidy" "${checked[@]}" >"$log"
fi
# Only the names in the checked files count: a header they include is
# judged when it is checked itself.
root=$(pwd)
warnings=$(grep "warning: invalid case style" "$log" | sed "s|^$root/||" | sort -u |
    awk -F: 'NR == FNR { wanted[$0] = 1; next } ($1 in wanted)' <(printf '%s\n' "${checked[@]}") - || true)
if grep -q -E "(^|: )error:" "$log"; then
    grep -E "(^|: )error:" "$log" | sort -u >&2
    echo "lint: clang-tidy could not read some files" >&2
    exit 2
fi

if [ $update_cache -eq 1 ]; then
    declare -A breaking=()
    while IFS=: read -r path _; do
        [ -n "$path" ] && breaking["$path"]=1
    done <<<"$warnings"
    for file in "${checked[@]}"; do
        [ -n "${breaking[$file]:-}" ] || clean["${content[$file]} $file"]=1
    done
    # Every file of the tree keeps its line while its content is the one found clean.
    mapfile -t everything < <(tree_files)
    hash_files "${everything[@]}"
    {
        echo "# Files scripts/lint.sh found clean: the blob hash of the content checked and"
        echo "# the path. Written by scripts/lint.sh --update-cache; a line counts only while"
        echo "# the file and .clang-tidy (the config line) have the content named here."
        echo "config $config"
        for file in "${everything[@]}"; do
            if [ -n "${clean["${content[$file]} $file"]:-}" ]; then
                echo "${content[$file]} $file"
            fi
        done
    } >"$cache.new"
    mv "$cache.new" "$cache"
fi

if [ -n "$warnings" ]; then
    echo "$warnings" >&2
    echo "lint: $(echo "$warnings" | wc -l) name(s) break the dialect of .clang-tidy" >&2
    exit 1
fi
echo "lint: ${#selected[@]} file(s) follow the naming dialect" \
    "(${#checked[@]} checked, the others unchanged since $cache)"
