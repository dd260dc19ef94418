#include "ecmascript/bytecode/compiled_program.h"

#include "core/allocation.h"
#include "ecmascript/gc/garbage_collector.h"

namespace velka {

CompiledProgram* CompiledProgram::Create(CodeObject* code) {
    return new CompiledProgram(code);
}

void* CompiledProgram::operator new(std::size_t size) {
    return AllocateOrThrow(size);
}

void CompiledProgram::operator delete(void* block) {
    Deallocate(block);
}

void CompiledProgram::GcTrace() {
    // Marks the code and everything reachable from it (a push alone would
    // wait on the mark stack when the collector is not marking yet).
    if (code) GcMark(HeaderOfCell(code));
}

}  // namespace velka
