#include "ecmascript/runtime/context_error_report.h"

#include <string>

#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

ContextErrorReporter g_reporter = nullptr;

}  // namespace

void SetContextErrorReporter(ContextErrorReporter reporter) {
    g_reporter = reporter;
}

void ReportContextError(const StringValue* message, void* runtime) {
    if (g_reporter) g_reporter(StringChars(message), message->length, runtime);
}

void ReportContextError(const char* message, void* runtime) {
    if (!g_reporter) return;
    std::u16string text(message, message + std::char_traits<char>::length(message));
    g_reporter(text.data(), static_cast<uint32_t>(text.size()), runtime);
}

}  // namespace velka
