/*
 * Turns a tagged list of static words into a function template. One loop reads a tag, takes the
 * words that tag calls for, and stores the resulting constant in the next free place of the code
 * object. The template is made from that code object when its tag comes up, and is handed back at
 * the end tag. A nested function's builder is called on the spot, before the outer list goes on.
 */
#include "ecmascript/embedding/builtin_function_builder.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

std::size_t WideLength(const char16_t* text) {
    std::size_t length = 0;
    while (text[length]) ++length;
    return length;
}

}  // namespace

FunctionTemplate* BuildBuiltinFunction(const char* name, std::uint16_t flags, std::uint16_t parameter_count,
                                       const std::uint32_t* code, std::uint32_t code_length,
                                       std::uint32_t constant_count, const BuiltinWord* list) {
    // Allocation never collects, so the unfinished code object needs no root.
    CodeObject* code_object = NewBuiltinCodeObject(code, code_length, constant_count);
    FunctionTemplate* result = nullptr;
    std::uint32_t filled = 0;
    for (;;) {
        // Each case must consume exactly its own payload, or the next pass would read a payload
        // word as a tag.
        std::intptr_t tag = (list++)->number;
        void* constant = nullptr;
        switch (tag) {
        case kBuiltinName: constant = InternAsciiName((list++)->narrow); break;
        case kBuiltinWideName: {
            const char16_t* text = (list++)->wide;
            constant = InternName(text, WideLength(text));
            break;
        }
        case kBuiltinString: constant = NewAsciiString((list++)->narrow); break;
        case kBuiltinWideString: constant = NewString((list++)->wide); break;
        case kBuiltinEmptyString: constant = EngineState().empty_string; break;
        case kBuiltinFunction: constant = (list++)->builder(); break;
        case kBuiltinTemplate: {
            auto slot_count = static_cast<std::uint16_t>((list++)->number);
            auto arguments_slot = static_cast<std::uint16_t>((list++)->number);
            result = NewSlotTemplate(code_object, name ? InternAsciiName(name) : nullptr, flags, parameter_count,
                                     slot_count, arguments_slot);
            // This tag yields no constant, so it skips the store below.
            continue;
        }
        case kBuiltinEnd:
            if (!result) throw -1;
            return result;
        default:
            // Tags that reach this case take no payload, and those outside the predefined range
            // fill no place either: 7 is passed over, while 1000 is looked up as a name.
            if (tag < kBuiltinPredefined || tag >= kBuiltinPredefined + kPredefinedNameSlots) continue;
            constant = PredefinedByCode(static_cast<int>(tag));
            break;
        }
        if (filled >= constant_count) throw -1;
        code_object->constants->Items()[filled++] = constant;
    }
}

}  // namespace velka
