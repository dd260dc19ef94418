/*
 * Holds the process-wide reporter and forwards messages to it, widening char text to UTF-16 units
 * first.
 */
#include "ecmascript/runtime/context_error_reporter.h"

#include <string>

#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

ContextErrorReporter gReporter = nullptr;

}  // namespace

void SetContextErrorReporter(ContextErrorReporter reporter) {
    gReporter = reporter;
}

void ReportContextError(const StringValue* message, void* runtime) {
    if (gReporter) gReporter(StringChars(message), message->length, runtime);
}

void ReportContextError(const char* message, void* runtime) {
    // Tested before the text is built, so without a reporter no string is allocated and the
    // message is dropped.
    if (!gReporter) return;
    std::u16string text(message, message + std::char_traits<char>::length(message));
    gReporter(text.data(), static_cast<uint32_t>(text.size()), runtime);
}

}  // namespace velka
