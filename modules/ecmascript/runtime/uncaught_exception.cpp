/*
 * Turns a thrown value into one line or block of text and hands it to the context's report sink.
 * Each value tag picks its own wording; strings and describable objects are reported as engine
 * strings, while the remaining formatted cases share a local buffer and the single report call at
 * the end.
 */
#include "ecmascript/runtime/uncaught_exception.h"

#include <cstdio>

#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/context_error_report.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Bounds the formatted cases only; snprintf cuts longer text, such as a very long class name, to
// 1023 characters.
constexpr size_t kFormattedLimit = 1024;

}  // namespace

void ReportUncaughtException(ExecutionContext* context, ScriptValue exception) {
    char text[kFormattedLimit];
    switch (exception.tag) {
        case ValueTag::kUndefined:
            ReportContextError("Unhandled exception: undefined", context->report_sink);
            return;
        case ValueTag::kNull:
            ReportContextError("Unhandled exception: null", context->report_sink);
            return;
        case ValueTag::kBoolean:
            std::snprintf(text, sizeof text, "Unhandled exception: %s", exception.AsBoolean() ? "true" : "false");
            break;
        case ValueTag::kNumber:
            // %g keeps six significant digits, so a thrown 1234567 is reported as 1.23457e+06, not
            // in the script's own number form.
            std::snprintf(text, sizeof text, "Unhandled exception: %g", exception.AsNumber());
            break;
        // Built as an engine string, so a long message is not cut at kFormattedLimit.
        case ValueTag::kString: {
            StringValue* message = NewAsciiString("Unhandled exception: \"");
            message = AppendString(message, exception.AsString(), -1);
            message = AppendAscii(message, "\"", 1);
            ReportContextError(message, context->report_sink);
            return;
        }
        case ValueTag::kObject: {
            ScriptObject* object = exception.AsObject();
            // Null means the object has no usable name and message, and the class name has to
            // serve instead.
            if (StringValue* description = DescribeError(object)) {
                ReportContextError(description, context->report_sink);
                return;
            }
            const char* class_name = object->GetClassName();
            // A null class name must not reach %s, so it prints as empty: "[Object ]".
            std::snprintf(text, sizeof text, "Unhandled exception: [Object %s]", class_name ? class_name : "");
            break;
        }
        default:
            std::snprintf(text, sizeof text, "Internal error in unhandled-exception handler: bogus value");
            break;
    }
    ReportContextError(text, context->report_sink);
}

}  // namespace velka
