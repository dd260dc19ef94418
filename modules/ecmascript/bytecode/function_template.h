#pragma once

#include <cstdint>

#include "ecmascript/bytecode/constant_table.h"
#include "ecmascript/embedding/template_flags.h"

namespace velka {

struct CodeObject;
struct InternedName;

// What MAKE_CLOSURE turns into a function object (cell type 3). The slot
// form keeps slotCount and argumentsSlot; the named form, for functions
// that need a real variable object, keeps the parameter names instead.
struct FunctionTemplate {
    CodeObject* code;
    InternedName* name;  // or null
    std::uint16_t flags;
    std::uint16_t parameter_count;
    std::uint16_t slot_count;
    std::uint16_t arguments_slot;
    ConstantTable* parameter_names;  // named form only

    bool IsSlotForm() const { return flags & kTemplateSlotForm; }
};

// Out of memory throws -2.
FunctionTemplate* NewSlotTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                  std::uint16_t parameter_count, std::uint16_t slot_count,
                                  std::uint16_t arguments_slot);
FunctionTemplate* NewNamedTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                   std::uint16_t parameter_count, ConstantTable* parameter_names);

void TraceFunctionTemplate(void* cell);

}  // namespace velka
