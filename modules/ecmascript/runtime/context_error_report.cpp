/*
 * Keeps one reporter for the whole process and passes it error messages as UTF-16 text with a
 * length.
 */
#include "ecmascript/runtime/context_error_report.h"

#include <string>

#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

ContextErrorReporter GlobalReporter = nullptr;

}  // namespace

void SetContextErrorReporter(ContextErrorReporter reporter) {
    GlobalReporter = reporter;
}

void ReportContextError(const StringValue* message, void* runtime) {
    if (GlobalReporter) GlobalReporter(StringChars(message), message->length, runtime);
}

void ReportContextError(const char* message, void* runtime) {
    if (!GlobalReporter) return;
    // Each char becomes one unit without decoding; the copy ends with this call, so a reporter
    // must not keep the pointer.
    std::u16string text(message, message + std::char_traits<char>::length(message));
    GlobalReporter(text.data(), static_cast<uint32_t>(text.size()), runtime);
}

}  // namespace velka
