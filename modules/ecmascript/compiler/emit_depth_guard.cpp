#include "ecmascript/compiler/emit_depth_guard.h"

#include "ecmascript/compiler/compile_error.h"

namespace velka {

namespace {

// The engine runs on one thread.
int gEmitDepth = 0;

}  // namespace

EmitDepthGuard::EmitDepthGuard() {
    if (gEmitDepth >= kLimit) CompileError(kCompileErrorTooLarge);
    ++gEmitDepth;
}

EmitDepthGuard::~EmitDepthGuard() {
    --gEmitDepth;
}

}  // namespace velka
