#!/usr/bin/env bash
# scripts/lint.sh on a small tree of its own: a clean tree passes and records
# its files, an unchanged file is not parsed again, and a planted name fails
# whether its file is new, changed since it was recorded, or recorded by a
# failed run; a changed .clang-tidy has every file checked again. Names
# outside functions and static data members follow their own rules.
#   lint_test.sh PROJECT_ROOT
set -uo pipefail
project=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
failed=0

mkdir -p "$tree"/scripts "$tree"/modules/core "$tree"/build
cp "$project"/scripts/lint.sh "$project"/scripts/lint_folders.py "$tree"/scripts/
cp "$project"/.clang-tidy "$tree"/
cat >"$tree"/modules/core/counter.h <<'CODE'
#pragma once
int NextCount();
extern int GlobalCountLimit;
CODE
cat >"$tree"/modules/core/counter.cpp <<'CODE'
#include "counter.h"
int GlobalCountLimit = 10;
namespace {
int GlobalCount = 0;
const char* const kCounterName = "counter";
}  // namespace
int NextCount() { return kCounterName[0] + GlobalCount++; }
CODE
compile_entry() {  # compile_entry FILE: a compile_commands.json entry for FILE
    printf '{"directory": "%s", "file": "%s", "arguments": ["c++", "-std=c++20", "-c", "%s", "-o", "%s.o"]}' \
        "$tree" "$1" "$1" "$1"
}
echo "[$(compile_entry modules/core/counter.cpp), $(compile_entry modules/core/extra.cpp)]" \
    >"$tree"/build/compile_commands.json
git -C "$tree" init -q -b main
git -C "$tree" add -A
git -C "$tree" -c user.name=test -c user.email=test@localhost commit -q -m tree

expect() {  # expect pass|fail DESCRIPTION LINT_ARGUMENT... ; the output is in $work/out
    local want=$1 what=$2 got=pass
    shift 2
    (cd "$tree" && bash scripts/lint.sh "$@") >"$work/out" 2>&1 || got=fail
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: expected the lint to $want"
        cat "$work/out"
        failed=1
    else
        echo "ok: $what"
    fi
}
expect_output() {  # expect_output DESCRIPTION TEXT: the last run printed TEXT
    if grep -qF -- "$2" "$work/out"; then
        echo "ok: $1"
    else
        echo "FAIL: $1: no \"$2\" in"
        cat "$work/out"
        failed=1
    fi
}
cache=$tree/scripts/lint_checked_files.txt

expect pass "a clean tree" --all --update-cache
expect_output "every file of a clean tree is checked" "(2 checked"
if [ "$(grep -c ' modules/core/counter\.' "$cache")" != 2 ]; then
    echo "FAIL: the clean files are not recorded"; cat "$cache"; failed=1
fi
expect pass "the recorded tree" --all
expect_output "recorded files are not parsed again" "(0 checked"

echo 'namespace { struct extra_count {}; }  // namespace' >"$tree"/modules/core/extra.cpp
expect fail "a new file with a snake_case type" --all
expect_output "the new file's name is reported" "extra.cpp:1:20"
expect fail "a failed run recording what passed" --all --update-cache
expect fail "a file a failed run did not record" --all
rm "$tree"/modules/core/extra.cpp

echo 'static int spare_count() { return 0; }' >>"$tree"/modules/core/counter.cpp
expect fail "a recorded file changed to hold a snake_case function" --all
expect_output "the changed file is checked again" "counter.cpp:8:12"
git -C "$tree" checkout -q modules/core/counter.cpp

echo 'int shared_limit();' >>"$tree"/modules/core/counter.h
expect fail "a recorded header changed to hold a snake_case function" --all
git -C "$tree" checkout -q modules/core/counter.h

echo 'enum class Shade { kDark, light };' >>"$tree"/modules/core/counter.cpp
expect fail "a named file holding an enumerator not named kCamelCase" modules/core/counter.cpp
git -C "$tree" checkout -q modules/core/counter.cpp

# Variables outside functions and static data members, one line each added
# to a recorded file that is then named: the rule each follows or breaks.
while IFS='|' read -r want line what; do
    echo "$line" >>"$tree"/modules/core/counter.cpp
    expect "$want" "$what" modules/core/counter.cpp
    git -C "$tree" checkout -q modules/core/counter.cpp
done <<'CASES'
fail|namespace { int spare_count = 0; }  // namespace|a file-local variable not named GlobalCamelCase
fail|static int SpareCount = 0;|a static variable without the Global prefix
fail|int SpareLimit = 3;|a shared variable without the Global prefix
fail|const int SpareLimit = 3;|a constant outside functions not named kCamelCase
pass|namespace { int GlobalSpareCount = 0; const int kSpareLimit = 3; }  // namespace|file-local names in the dialect
fail|struct Tally { static int Total; };|a static data member not named snake_case
fail|struct Tally { static const int total_limit = 3; };|a static constant member not named kCamelCase
pass|struct Tally { static inline int total = 0; static const int kLimit = 3; };|static members in the dialect
pass|class Tally { static inline int total_ = 0; };|a private static data member ending in _
CASES

# A build whose commands include a header precompiled by gcc, which clang
# cannot read: the files are still parsed and judged, alone or by folder.
commands=$tree/build/compile_commands.json
cp "$commands" "$work/commands"
mkdir -p "$tree"/build/pch
echo '#include <cstddef>' >"$tree"/build/pch/cmake_pch.hxx
echo 'not a precompiled header of this compiler' >"$tree"/build/pch/cmake_pch.hxx.gch
sed -i "s|\"-c\"|\"-Winvalid-pch\", \"-include\", \"$tree/build/pch/cmake_pch.hxx\", \"-c\"|g" "$commands"
echo 'namespace { int spare_count = 0; }  // namespace' >>"$tree"/modules/core/counter.cpp
echo 'int GlobalExtra = 0;' >"$tree"/modules/core/extra.cpp
expect fail "a named file under a precompiled header clang cannot read" modules/core/counter.cpp
expect_output "its name is reported" "counter.cpp:8:17"
expect fail "a folder of files under a precompiled header clang cannot read" --all
expect_output "its name is reported from the folder's unit" "counter.cpp:8:17"
# A header in a folder where neither it nor a folder above holds a source
# is parsed with a neighbour's flags, not with a command guessed from the
# build's, which would bring the unreadable header back.
mkdir -p "$tree"/tests/support
printf '#pragma once\nextern int GlobalSupportCount;\n' >"$tree"/tests/support/support.h
expect pass "a header in a folder without sources" tests/support/support.h
echo 'namespace { int spare_support = 0; }  // namespace' >>"$tree"/tests/support/support.h
expect fail "a planted name in a header of a folder without sources" tests/support/support.h
expect_output "its name is reported" "support.h:3:17"
git -C "$tree" checkout -q modules/core/counter.cpp
rm -r "$tree"/modules/core/extra.cpp "$tree"/build/pch "$tree"/tests
cp "$work/commands" "$commands"

echo '# a comment' >>"$tree"/.clang-tidy
expect pass "the tree under a changed .clang-tidy" --all
expect_output "a changed .clang-tidy has every file checked again" "(2 checked"

exit $failed
