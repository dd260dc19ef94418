#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for
# SECONDS (default 60) on its corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# A TARGET is the NAME of tests/fuzz/targets/NAME_target.cpp; all by default.
# The committed corpus tests/fuzz/corpus/NAME/ is only read: new inputs go to
# BUILD_DIR/corpus/NAME/, a crashing input to BUILD_DIR/crashes/NAME/ and the
# output to BUILD_DIR/logs/NAME.log. The CSS targets also start from the
# style sheets of the CSS 2.1 tests in ../shared when it is there.
# BUILD_DIR is the clang build folder (default build-fuzz); JOBS the build's
# parallel jobs (default: the number of processors); FUZZ_JOBS how many
# targets run at once (default 1).
# A target's own libFuzzer flags, one a line ('#' starts a comment), come
# from tests/fuzz/targets/NAME.options after the common ones and win.
# The summary gives each target's runs, libFuzzer's runs a second (of the
# wall clock) and runs a second of the processor time the target used,
# which stays true on a machine busy with other work.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/targets/*_target.cpp; do
        targets+=("$(basename "$source" _target.cpp)")
    done
fi
for target in "${targets[@]}"; do
    if [ ! -f "tests/fuzz/targets/${target}_target.cpp" ]; then
        echo "fuzz: no target $target (tests/fuzz/targets/${target}_target.cpp)" >&2
        exit 2
    fi
done

bash scripts/setup.sh
if ! command -v clang++ >/dev/null 2>&1 ||
    ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    echo "fuzz: installing clang and the fuzzer runtime"
    SUDO=
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

build_dir=${BUILD_DIR:-build-fuzz}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKA_SANITIZE=OFF \
    -DVELKA_FUZZ=ON "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "${launcher[@]}" >/dev/null
build_targets=()
for target in "${targets[@]}"; do build_targets+=("fuzz_$target"); done
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target "${build_targets[@]}"

# The CSS 2.1 style sheets, linked (never copied) into a seed folder.
css21=../shared/testdata/css21
css_seeds="$build_dir/seeds/css21"
if [ -d "$css21" ]; then
    rm -rf "$css_seeds"
    mkdir -p "$css_seeds"
    find "$(cd "$css21" && pwd)" -name '*.css' -type f | while read -r file; do
        ln -s "$file" "$css_seeds/$(echo "$file" | md5sum | cut -c1-16).css"
    done
fi

# Targets that draw text use the fonts the tests use, as their ctest replays
# do: the system's own fontconfig set-up leaks a few bytes parsing its files,
# which the leak check would report as the first input's fault.
export FONTCONFIG_FILE="$(cd "$build_dir" && pwd)/test-fonts/fonts.conf"
# A freed block waits in AddressSanitizer's quarantine for 64 MB of other
# frees before it is reused (256 MB by default): a use after free within an
# input is still caught, and the targets that build a DOM or lay out a page
# no longer walk a cold quarter gigabyte of heap (they ran 1.5 to 2.5 times
# the runs per processor second).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target for the given time; answers non-zero when it found a fault.
run_target() {
    local target=$1
    local corpus="$build_dir/corpus/$target"
    local crashes="$build_dir/crashes/$target"
    local log="$build_dir/logs/$target.log"
    mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
    local seeds=("tests/fuzz/corpus/$target")
    if [[ $target == css_* ]] && [ -d "$css_seeds" ]; then seeds+=("$css_seeds"); fi
    local options=()
    local options_file="tests/fuzz/targets/$target.options"
    if [ -f "$options_file" ]; then
        read -r -a options <<<"$(sed -e 's/#.*//' "$options_file" | tr '\n' ' ')"
    fi
    echo "fuzz: $target for ${seconds}s"
    # Each target runs in one process, so nothing else adds to its corpus:
    # without -reload=0 libFuzzer read the corpus folder again every second
    # and ran inputs it found there once more (5 to 12 % of the time of the
    # page and DOM targets went to such runs and the reading).
    # The target's user and system seconds go to LOG.cpu.
    local TIMEFORMAT='%U %S'
    if ! { time "$build_dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -reload=0 -print_final_stats=1 -artifact_prefix="$crashes/" "${options[@]}" "$corpus" "${seeds[@]}" \
        >"$log" 2>&1; } \
        2>"$log.cpu"; then
        echo "fuzz: $target FAILED; see $log and $crashes/" >&2
        return 1
    fi
}

# FUZZ_JOBS targets run at once (default 1).
status=0
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "${FUZZ_JOBS:-1}" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done

for target in "${targets[@]}"; do
    log="$build_dir/logs/$target.log"
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    rate=$(grep -o 'exec/s: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
    cpu_rate=$(awk -v runs="${executions:-0}" '{ seconds = $1 + $2 } END { if (seconds > 0) printf "%d", runs / seconds }' \
        "$log.cpu" 2>/dev/null || true)
    printf '%-20s %12s executions %8s exec/s %8s per cpu-s  %s\n' "$target" "${executions:-?}" "${rate:-?}" \
        "${cpu_rate:-?}" "${coverage:-no coverage line}"
done
exit $status
