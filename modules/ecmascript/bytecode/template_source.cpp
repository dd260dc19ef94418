#include "ecmascript/bytecode/template_source.h"

#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

// Printing the function from its kept source needs the source printer; until
// it exists every function answers the native form.
StringValue* AppendTemplateSource(const FunctionTemplate* function, StringValue* output) {
    output = AppendAscii(output, "function ", -1);
    if (const InternedName* name = function->name) {
        output = AppendChars(output, name->Chars(), static_cast<int>(name->length));
        output = AppendAscii(output, " ", 1);
    }
    return AppendAscii(output, "() { [native code] }", -1);
}

}  // namespace velka
