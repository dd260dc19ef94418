#include "ecmascript/bytecode/function_template.h"

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

namespace {

FunctionTemplate* AllocateTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                   std::uint16_t parameterCount) {
    auto* result = static_cast<FunctionTemplate*>(AllocateCell(sizeof(FunctionTemplate), CellType::kFunctionTemplate));
    *result = FunctionTemplate{code, name, flags, parameterCount, 0, kNoArgumentsSlot, nullptr};
    return result;
}

}  // namespace

FunctionTemplate* NewSlotTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                  std::uint16_t parameterCount, std::uint16_t slotCount,
                                  std::uint16_t argumentsSlot) {
    FunctionTemplate* result = AllocateTemplate(code, name, flags | kTemplateSlotForm, parameterCount);
    result->slotCount = slotCount;
    result->argumentsSlot = argumentsSlot;
    return result;
}

FunctionTemplate* NewNamedTemplate(CodeObject* code, InternedName* name, std::uint16_t flags,
                                   std::uint16_t parameterCount, ConstantTable* parameterNames) {
    FunctionTemplate* result = AllocateTemplate(code, name, flags & ~kTemplateSlotForm, parameterCount);
    result->parameterNames = parameterNames;
    return result;
}

void TraceFunctionTemplate(void* cell) {
    auto* function = static_cast<FunctionTemplate*>(cell);
    GcPush(function->code);
    GcMarkOnly(function->name);
    GcPush(function->parameterNames);
}

}  // namespace velka
