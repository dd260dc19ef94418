#pragma once

namespace velka {

// Counts the nesting of the emitters, which recurse over the syntax tree:
// a tree deeper than the limit is refused as a syntax error instead of
// running the C stack out.
class EmitDepthGuard {
public:
    EmitDepthGuard();
    ~EmitDepthGuard();
    EmitDepthGuard(const EmitDepthGuard&) = delete;
    EmitDepthGuard& operator=(const EmitDepthGuard&) = delete;

    static constexpr int kLimit = 2500;
};

}  // namespace velka
