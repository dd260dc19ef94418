/*
 * Produces the text of a script function, either regenerated from its kept record or as a native
 * code placeholder. The placeholder serves whenever there is no code, no debug information or no
 * matching record.
 */
#include "ecmascript/bytecode/template_source.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/source/function_source.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

StringValue* AppendTemplateSource(const FunctionTemplate* function, StringValue* output) {
    // A function whose source was kept prints from its syntax tree.
    const CodeObject* code = function->code;
    if (code && code->debug_info) {
        if (FunctionInfo* record = FindFunctionRecord(code->debug_info, code->function_index, nullptr)) {
            return RegenerateFunction(record, output, -1);
        }
    }
    // The result is carried along after each append, as the string may have moved. A function
    // named f gives "function f () { [native code] }" and one without a name "function () {
    // [native code] }".
    output = AppendAscii(output, "function ", -1);
    if (const InternedName* name = function->name) {
        output = AppendChars(output, name->Chars(), static_cast<int>(name->length));
        output = AppendAscii(output, " ", 1);
    }
    return AppendAscii(output, "() { [native code] }", -1);
}

}  // namespace velka
