#pragma once

#include <cstddef>

#include "ecmascript/gc/root_provider.h"

namespace velka {

struct CodeObject;

// The handle of a compiled program: a root provider that keeps the
// program's code alive until it is deleted.
class CompiledProgram final : public RootProvider {
public:
    explicit CompiledProgram(CodeObject* program_code) : code(program_code) {}
    // Out of memory throws -2.
    static CompiledProgram* Create(CodeObject* code);
    void GcTrace() override;

    // Held in the core heap, so that running out of memory throws -2.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    CodeObject* code;
};

}  // namespace velka
