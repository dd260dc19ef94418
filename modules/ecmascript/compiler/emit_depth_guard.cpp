#include "ecmascript/compiler/emit_depth_guard.h"

#include "ecmascript/compiler/compile_error.h"

namespace velka {

namespace {

// The engine runs on one thread.
int GlobalEmitDepth = 0;

}  // namespace

EmitDepthGuard::EmitDepthGuard() {
    if (GlobalEmitDepth >= kLimit) CompileError(kCompileErrorTooLarge);
    ++GlobalEmitDepth;
}

EmitDepthGuard::~EmitDepthGuard() {
    --GlobalEmitDepth;
}

}  // namespace velka
