#!/usr/bin/env bash
# Checks that every #include in modules/, platform/ and tools/ points down the
# layer order (or stays in its own layer):
#
#   platform/host, then platform/clib, below
#   core; encodings; platform (the rest); netbase; url; doctree; render;
#   style; layout; documents; forms; network; security; ecmascript; dom;
#   start-up (platform/startup) and the tools (tools/) on top.
#
# netbase holds what URL loading and the network protocols both build on:
# the protocol chain's base classes (a URL's load handler is the top of a
# chain whose lower objects are the network's), header parameter lists and
# Base64. It lies below url so that url's loaders derive from the chain base
# and parse header values without reaching up into network.
#
# The script engine is the exception: it needs only core (and what lies below
# core). Every other layer reaches the engine only through its public folder,
# ecmascript/embedding/, whose headers include no other part of the engine.
# Start-up is the folder platform/startup (the start routine, the main
# window, the start-up stages, the browser library and the launcher). A folder
# is a layer: a module folder that is not in the order fails the check until
# it is given its place.
#   scripts/check-layers.sh [ROOT]   (default: the project root)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

mapfile -t files < <(find modules platform tools -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.y' \) 2>/dev/null | sort)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-layers: no sources under $(pwd)" >&2
    exit 2
fi

awk '
BEGIN {
    n = split("host clib core encodings platform netbase url doctree render style layout documents forms network security ecmascript dom startup tools", order, " ")
    for (i = 1; i <= n; ++i) rank[order[i]] = i
    # What the script engine may include besides itself.
    engine_may["host"] = 1; engine_may["clib"] = 1; engine_may["core"] = 1
    failures = 0
}
# The layer of a path below the project root ("modules/core/x.h") or of an
# include ("core/x.h", "platform/host/y.h").
function layer_of(path,    parts, count) {
    sub(/^modules\//, "", path)
    count = split(path, parts, "/")
    if (parts[1] == "platform") {
        if (count < 2) return "platform"
        if (parts[2] == "host" || parts[2] == "clib" || parts[2] == "startup") return parts[2]
        return "platform"
    }
    return parts[1]
}
FNR == 1 {
    from = layer_of(FILENAME)
    if (!(from in rank)) {
        if (!(from in reported)) printf("%s: folder \"%s\" has no place in the layer order\n", FILENAME, from)
        reported[from] = 1
        failures++
    }
}
/^[ \t]*#[ \t]*include[ \t]*"[^"]*\/[^"]*"/ {
    line = $0
    sub(/^[^"]*"/, "", line)
    sub(/".*$/, "", line)
    if (line ~ /^tests\// || line ~ /^\.\.?\//) next
    to = layer_of(line)
    if (!(to in rank)) next  # a system or third-party header with a folder
    public = (line ~ /^ecmascript\/embedding\//)
    if (to == "ecmascript" && !public && (from != "ecmascript" || FILENAME ~ /^modules\/ecmascript\/embedding\/.*\.h$/)) {
        printf("%s:%d: %s includes \"%s\" from inside the script engine (only ecmascript/embedding/ is public)\n", FILENAME, FNR, from, line)
        failures++
        next
    }
    if (to == from || !(from in rank)) next
    allowed = (from == "ecmascript") ? (to in engine_may) : (rank[to] < rank[from])
    if (!allowed) {
        printf("%s:%d: %s includes \"%s\" of layer %s\n", FILENAME, FNR, from, line, to)
        failures++
    }
}
END {
    if (failures) {
        printf("check-layers: %d include(s) point up or across the layer order or into the script engine\n", failures)
        exit 1
    }
}
' "${files[@]}"
echo "check-layers: every include points down the layer order"
