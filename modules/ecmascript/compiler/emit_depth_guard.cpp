#include "ecmascript/compiler/emit_depth_guard.h"

#include "ecmascript/compiler/compile_error.h"

namespace velka {

namespace {

// The engine runs on one thread.
int g_emit_depth = 0;

}  // namespace

EmitDepthGuard::EmitDepthGuard() {
    if (g_emit_depth >= kLimit) CompileError(kCompileErrorTooLarge);
    ++g_emit_depth;
}

EmitDepthGuard::~EmitDepthGuard() {
    --g_emit_depth;
}

}  // namespace velka
