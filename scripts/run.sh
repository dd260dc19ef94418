#!/usr/bin/env bash
# Installs what is missing, builds a release build when it is out of date and
# starts the browser with the given options and URL.
#   scripts/run.sh [velka options] [URL]
# BUILD_DIR chooses the build folder (default: build-release). A relative
# path or file: URL names a file from the folder run.sh was started in.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh >&2

build_dir=${BUILD_DIR:-build-release}
case $build_dir in /*) ;; *) build_dir=$root/$build_dir ;; esac
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Configuring once is enough: the build itself notices changed sources and
# rebuilds only what is out of date. A stamp left by the last good build
# spares even asking the build tool when no file or folder of the sources
# changed since that build began.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVELKA_TESTS=OFF "${launcher[@]}" >&2
fi
stamp=$build_dir/.run-built
program=$build_dir/platform/startup/launcher/velka
sources=(CMakeLists.txt cmake modules platform tools)
if [ ! -x "$program" ] || [ ! -f "$stamp" ] || [ -n "$(find "${sources[@]}" -newer "$stamp" -print -quit)" ]; then
    touch "$stamp.new"
    cmake --build "$build_dir" -j "$(nproc)" --target velka_launcher >&2
    mv "$stamp.new" "$stamp"
fi

# The program runs from the caller's folder, so that relative file names
# and --screenshot paths mean what the caller meant.
cd "$here"
exec "$program" "$@"
