/*
 * Allocates function templates in their two forms and traces them for the collector. Both
 * constructors start from one shared initial state and then fill in only the fields of their own
 * form, so the fields of the other form keep their neutral values.
 */
#include "ecmascript/bytecode/function_template.h"

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

namespace {

FunctionTemplate* AllocateTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                   std::uint16_t parameter_count) {
    auto* result = static_cast<FunctionTemplate*>(AllocateCell(sizeof(FunctionTemplate), CellType::kFunctionTemplate));
    *result = FunctionTemplate{code, name, flags, parameter_count, 0, kNoArgumentsSlot, nullptr};
    return result;
}

}  // namespace

FunctionTemplate* NewSlotTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                  std::uint16_t parameter_count, std::uint16_t slot_count,
                                  std::uint16_t arguments_slot) {
    // The form bit is forced on here and cleared in the named constructor, so the caller's flags
    // cannot contradict the fields that are filled in.
    FunctionTemplate* result = AllocateTemplate(code, name, flags | kTemplateSlotForm, parameter_count);
    result->slot_count = slot_count;
    result->arguments_slot = arguments_slot;
    return result;
}

FunctionTemplate* NewNamedTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                   std::uint16_t parameter_count, ConstantTable* parameter_names) {
    FunctionTemplate* result = AllocateTemplate(code, name, flags & ~kTemplateSlotForm, parameter_count);
    result->parameter_names = parameter_names;
    return result;
}

void TraceFunctionTemplate(void* cell) {
    auto* function = static_cast<FunctionTemplate*>(cell);
    GcPush(function->code);
    GcMarkOnly(function->name);
    // Null in the slot form, where the shared allocation step left it.
    GcPush(function->parameter_names);
}

}  // namespace velka
