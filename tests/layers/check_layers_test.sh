#!/usr/bin/env bash
# The layer check passes on the project and on a small tree whose includes
# point down, and fails on each planted include that points up or across.
#   check_layers_test.sh PROJECT_ROOT
set -uo pipefail
project=$(cd "$1" && pwd)
check="$project/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

expect() {  # expect pass|fail DESCRIPTION ROOT
    local want=$1 what=$2 tree=$3 got=pass
    bash "$check" "$tree" >"$work/out" 2>&1 || got=fail
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: expected the check to $want"
        cat "$work/out"
        failed=1
    else
        echo "ok: $what"
    fi
}

# A tree with one file per layer, each including the layer below it.
make_tree() {
    local tree=$1
    mkdir -p "$tree"/modules/{core,encodings,url,ecmascript/embedding,dom} "$tree"/platform/{host,clib,startup,input} \
        "$tree"/tools/runner
    echo '#include <cstdint>' >"$tree/platform/host/clock.h"
    echo '#include "platform/host/clock.h"' >"$tree/platform/clib/time.h"
    echo '#include "platform/clib/time.h"' >"$tree/modules/core/status.h"
    echo '#include "core/status.h"' >"$tree/modules/encodings/decoder.h"
    echo '#include "encodings/decoder.h"' >"$tree/platform/input/router.h"
    echo '#include "platform/input/router.h"' >"$tree/modules/url/url.h"
    echo '#include "core/status.h"' >"$tree/modules/ecmascript/embedding/engine.h"
    echo '#include "ecmascript/embedding/engine.h"' >"$tree/modules/ecmascript/state.h"
    printf '#include "ecmascript/embedding/engine.h"\n#include "url/url.h"\n' >"$tree/modules/dom/node.h"
    printf '#include "dom/node.h"\n#include "platform/input/router.h"\n' >"$tree/platform/startup/start.cpp"
    printf '#include "dom/node.h"\n' >"$tree/platform/startup/main_window.cpp"
    printf '#include "dom/node.h"\n#include "ecmascript/embedding/engine.h"\n' >"$tree/tools/runner/main.cpp"
}

expect pass "the project" "$project"
make_tree "$work/good"
expect pass "includes that point down" "$work/good"

plant() {  # plant DESCRIPTION FILE INCLUDE [LINE]
    rm -rf "$work/bad"
    make_tree "$work/bad"
    echo "${4:-#include \"$3\"}" >>"$work/bad/$2"
    expect fail "$1" "$work/bad"
}
plant "core includes encodings" modules/core/status.h "encodings/decoder.h"
plant "core includes the platform" modules/core/status.h "platform/input/router.h"
plant "the host layer includes core" platform/host/clock.h "core/status.h"
plant "the platform includes start-up" platform/input/router.h "platform/startup/start.h"
plant "the platform includes a url header" platform/input/router.h "url/url.h"
plant "a platform file named like start-up includes the dom" platform/main_window.cpp "dom/node.h"
plant "the script engine includes the dom" modules/ecmascript/state.h "dom/node.h"
plant "the script engine includes encodings" modules/ecmascript/state.h "encodings/decoder.h"
plant "the script engine includes the platform" modules/ecmascript/embedding/engine.h "platform/input/router.h"
plant "the dom includes the engine outside its public folder" modules/dom/node.h "ecmascript/state.h"
plant "start-up includes the engine outside its public folder" platform/startup/start.cpp "ecmascript/state.h"
plant "a tool includes the engine outside its public folder" tools/runner/main.cpp "ecmascript/state.h"
plant "a public engine header includes the engine inside" modules/ecmascript/embedding/engine.h "ecmascript/state.h"
plant "a tool is included by the dom" modules/dom/node.h "tools/runner/main.h"
plant "an indented include" modules/core/status.h dom/node.h '  #  include "dom/node.h"  // comment'

rm -rf "$work/bad"
make_tree "$work/bad"
mkdir -p "$work/bad/modules/gadgets"
echo '#include "core/status.h"' >"$work/bad/modules/gadgets/gadget.h"
expect fail "a module folder outside the order" "$work/bad"

exit $failed
