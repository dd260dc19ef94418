#pragma once

#include <cstdint>

#include "ecmascript/embedding/template_flags.h"

namespace velka {

struct FunctionTemplate;

using BuiltinBuilder = FunctionTemplate* (*)();

// One word of a precompiled function's tagged constant list: a tag or a
// number, a text, or the builder of a nested function. The tag says which
// member the following words hold.
union BuiltinWord {
    constexpr BuiltinWord(int value) : number(value) {}
    constexpr BuiltinWord(const char* text) : narrow(text) {}
    constexpr BuiltinWord(const char16_t* text) : wide(text) {}
    constexpr BuiltinWord(BuiltinBuilder function) : builder(function) {}

    std::intptr_t number;
    const char* narrow;
    const char16_t* wide;
    BuiltinBuilder builder;
};

// Tags of the constant list.
enum BuiltinTag : int {
    kBuiltinName = 0,          // 8-bit text: interned name
    kBuiltinWideName = 1,      // UTF-16 text: interned name
    kBuiltinString = 2,        // 8-bit text: string
    kBuiltinWideString = 3,    // UTF-16 text: string
    kBuiltinEmptyString = 4,   // the empty string
    kBuiltinFunction = 5,      // builder: the nested function's template
    kBuiltinTemplate = 6,      // slot count, arguments slot: builds this table's template
    kBuiltinIgnored = 7,       // nothing (so are 9 to 999)
    kBuiltinEnd = 8,           // the template built by tag 6 is the result
    kBuiltinPredefined = 1000, // 1000 to 1240: the predefined name of that code
};

// Builds the template of a precompiled function: a code object over the
// static words with constantCount constants filled from the list in order.
// Out of memory throws -2; a list that overfills its constants or ends
// without a template throws -1.
FunctionTemplate* BuildBuiltinFunction(const char* name, std::uint16_t flags, std::uint16_t parameter_count,
                                       const std::uint32_t* code, std::uint32_t code_length,
                                       std::uint32_t constant_count, const BuiltinWord* list);

}  // namespace velka
