/*
 * Throws the statuses of failed compiles; the error code passed in is not forwarded.
 */
#include "ecmascript/compiler/compile_error.h"

#include "core/status.h"
#include "ecmascript/syntax/syntax_error_status.h"

namespace velka {

void CompileError(int) {
    ThrowStatus(kStatusSyntaxError);
}

void InternalError() {
    ThrowStatus(-1);
}

}  // namespace velka
