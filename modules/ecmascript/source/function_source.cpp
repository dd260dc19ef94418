/*
 * Provides the two entry points for turning engine data back into source text: one runs a
 * SourcePrinter over a function's syntax tree, the other writes a constant value directly. The
 * printer calls back into both, for function expressions and for literals, so they recurse through
 * each other. An append may hand back a different string, so callers go on with the returned
 * pointer.
 */
#include "ecmascript/source/function_source.h"

#include <cstdio>

#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/source/source_printer.h"
#include "ecmascript/values/number_text.h"
#include "ecmascript/values/string_value.h"

namespace velka {

StringValue* RegenerateFunction(FunctionInfo* function, StringValue* output, int32_t target_line) {
    if (!output) output = NewString(u"", 0);
    // Indentation starts at 0, also for a function expression nested deep in another function.
    SourcePrinter printer(output, target_line, 0);
    printer.PrintFunction(function);
    return printer.Output();
}

StringValue* AppendValueSource(ScriptValue value, StringValue* output) {
    switch (value.tag) {
        case ValueTag::kUndefined:
            return AppendAscii(output, "undefined", 9);
        case ValueTag::kNull:
            return AppendAscii(output, "null", 4);
        case ValueTag::kBoolean:
            return value.AsBoolean() ? AppendAscii(output, "true", 4) : AppendAscii(output, "false", 5);
        case ValueTag::kNumber:
            return AppendNumberText(value.AsNumber(), output);
        case ValueTag::kString: {
            const StringValue* string = value.AsString();
            const char16_t* chars = StringChars(string);
            output = AppendAscii(output, "\"", 1);
            // Runs by length, not to a terminator, so a zero character inside the string is kept
            // and comes out as \x00.
            for (uint32_t i = 0; i < string->length; ++i) {
                char16_t c = chars[i];
                char escape[8];
                int length = 0;
                switch (c) {
                    case '\b': length = std::snprintf(escape, sizeof escape, "\\b"); break;
                    case '\t': length = std::snprintf(escape, sizeof escape, "\\t"); break;
                    case '\n': length = std::snprintf(escape, sizeof escape, "\\n"); break;
                    case '\v': length = std::snprintf(escape, sizeof escape, "\\v"); break;
                    case '\f': length = std::snprintf(escape, sizeof escape, "\\f"); break;
                    case '\r': length = std::snprintf(escape, sizeof escape, "\\r"); break;
                    case '"': length = std::snprintf(escape, sizeof escape, "\\\""); break;
                    case '\\': length = std::snprintf(escape, sizeof escape, "\\\\"); break;
                    default:
                        if (c < 32) {
                            length = std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
                        } else if (c >= 256) {
                            length = std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                        }
                        break;
                }
                // Length 0 means that no escape was chosen, since every escape has at least two
                // characters.
                output = length ? AppendAscii(output, escape, length) : AppendChars(output, &c, 1);
            }
            return AppendAscii(output, "\"", 1);
        }
        case ValueTag::kObject:
            // A regular expression is the one object kind with a source form here; other objects
            // get a placeholder that does not compile.
            if (RegExpObject* regexp = AsRegExpObject(value.AsObject())) return AppendRegExpText(output, regexp);
            return AppendAscii(output, "#<object>", 9);
        default:
            return AppendAscii(output, "#<weird object>", 15);
    }
}

}  // namespace velka
