/*
 * Builds the error objects that the engine throws into scripts, and the texts that describe errors
 * and call stacks. ReportRuntimeError composes a message from line, fixed text, extra text and an
 * optional back-trace, while RaiseRuntimeError uses the fixed text alone. Both end in PushError,
 * which leaves the object on the given frame and returns kFrameThrew; the caller has to pass that
 * status on for the exception to take effect. Line and back-trace come from the frames of the
 * running context, so one must be current.
 */
#include "ecmascript/runtime/runtime_errors.h"

#include <string>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/interpreter/resume_word.h"
#include "ecmascript/objects/error_object.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr int kBacktraceEntries = 20;
constexpr size_t kKindPartLimit = 99;
constexpr size_t kEntryLimit = 1023;

// Widens byte by byte; the cast to unsigned keeps bytes above 127 from turning into large char16_t
// values through sign extension.
void AppendAscii(std::u16string& text, const char* ascii) {
    while (*ascii) text.push_back(static_cast<unsigned char>(*ascii++));
}

void AppendInteger(std::u16string& text, long long number) {
    AppendAscii(text, std::to_string(number).c_str());
}

StringValue* NewStringOf(const std::u16string& text) {
    return NewString(text.data(), static_cast<int>(text.size()));
}

bool IsCallFrame(FrameKind kind) {
    return kind == FrameKind::kCall || kind == FrameKind::kConstruct || kind == FrameKind::kCallRestart ||
           kind == FrameKind::kConstructRestart;
}

std::u16string_view ViewOf(const char16_t* chars, uint32_t length) {
    return std::u16string_view(chars, length);
}

// "  Line %d of%s script %s%s": the kind part is " kind#sequence" for inline
// scripts and " kind" otherwise, then "in " for inline scripts, then the URL.
std::u16string BacktraceEntry(const SourcePosition& position) {
    std::u16string entry;
    if (position.line < 0) {
        AppendAscii(entry, "  At unknown location");
        return entry;
    }
    std::u16string_view kind = ViewOf(position.kind, position.kind_length);
    bool is_inline = kind == u"inline";
    std::u16string kind_part = u" ";
    kind_part += kind;
    if (is_inline) {
        kind_part += u"#";
        AppendInteger(kind_part, position.sequence);
    }
    // The limit covers the leading space and the "#" number too, so a very long kind loses its
    // number.
    if (kind_part.size() > kKindPartLimit) kind_part.resize(kKindPartLimit);
    AppendAscii(entry, "  Line ");
    AppendInteger(entry, position.line);
    AppendAscii(entry, " of");
    entry += kind_part;
    AppendAscii(entry, " script ");
    if (is_inline) AppendAscii(entry, "in ");
    entry += ViewOf(position.url, position.url_length);
    if (entry.size() > kEntryLimit) entry.resize(kEntryLimit);
    return entry;
}

// The statement's source is printed from the re-parsed debug information by
// the source printer, which this engine does not have yet.
void AppendStatementText(std::u16string& text) {
    AppendAscii(text, "[statement source code not available]\n");
}

// Walks from the top frame down and lists a code frame only if it is the first one or a call frame
// was passed since the last listed one. With code C, call, code B, code A from the top, C and B
// are listed and A is skipped.
void AppendBacktrace(std::u16string& text, ExecutionContext* context) {
    bool list_next = true;
    int entries = 0;
    for (int32_t number = context->frame_count - 1; number >= 0; --number) {
        ScriptFrame* frame = context->FrameAt(number);
        if (IsCallFrame(frame->kind)) {
            list_next = true;
            continue;
        }
        if (frame->kind != FrameKind::kCode || !list_next) continue;
        auto* code = static_cast<CodeObject*>(frame->target);
        // The resume word gives the position in the code, which is then mapped to a line and
        // script.
        text += BacktraceEntry(FindSourcePosition(code, ResumeIndex(frame->resume)));
        AppendAscii(text, "\r\n    ");
        AppendStatementText(text);
        list_next = false;
        if (++entries == kBacktraceEntries) {
            AppendAscii(text, "\r\n...\r\n");
            break;
        }
    }
}

int PushError(ScriptFrame* frame, int kind, const std::u16string& message, int32_t line) {
    ExecutionContext* context = CurrentContext();
    ScriptObject* error = NewErrorObject(context->GlobalObject(), kind, NewStringOf(message), line);
    frame->Push(ScriptValue::Object(error));
    return kFrameThrew;
}

// False when the value found is not a string, for example a number; out is then left unset.
bool ReadStringProperty(ScriptObject* object, PredefinedName name, StringValue** out) {
    ScriptValue value;
    object->GetName(Predefined(name), &value, object);
    if (!value.IsString()) return false;
    *out = value.AsString();
    return true;
}

}  // namespace

int ReportRuntimeError(ScriptFrame* frame, int kind, int text_index, std::u16string_view extra) {
    ExecutionContext* context = CurrentContext();
    int32_t line = context->CurrentLine();
    std::u16string message;
    if (line != -1) {
        AppendAscii(message, "Statement on line ");
        AppendInteger(message, line);
    }
    if (const char* text = RuntimeErrorTextOf(text_index)) {
        if (!message.empty()) AppendAscii(message, ": ");
        AppendAscii(message, text);
    }
    // Tests the pointer, not the length: a view without data means no extra text, while an empty
    // one with data still adds the separator.
    if (extra.data()) {
        if (!message.empty()) AppendAscii(message, ": ");
        message += extra;
    }
    if (context->flags & kContextFlagBacktrace) {
        AppendAscii(message, "\nBacktrace:\n");
        AppendBacktrace(message, context);
    }
    return PushError(frame, kind, message, line);
}

// extra must not be null, since it is read up to its terminator. The view refers to the local
// string, which lives until the call returns.
int ReportRuntimeError(ScriptFrame* frame, int kind, int text_index, const char* extra) {
    std::u16string text;
    AppendAscii(text, extra);
    return ReportRuntimeError(frame, kind, text_index, std::u16string_view(text));
}

// The line goes only into the error object, not into the message, and the back-trace flag is not
// consulted.
int RaiseRuntimeError(ScriptFrame* frame, int kind, int text_index) {
    std::u16string message;
    if (const char* text = RuntimeErrorTextOf(text_index)) AppendAscii(message, text);
    return PushError(frame, kind, message, CurrentContext()->CurrentLine());
}

StringValue* DescribeError(ScriptObject* object) {
    std::u16string text;
    AppendAscii(text, "Error:\r\n");
    int lines = 0;
    StringValue* part;
    if (ReadStringProperty(object, PredefinedName::kName, &part)) {
        AppendAscii(text, "name: ");
        text += ViewOf(StringChars(part), part->length);
        AppendAscii(text, "\r\n");
        ++lines;
    }
    if (ReadStringProperty(object, PredefinedName::kMessage, &part)) {
        AppendAscii(text, "message: ");
        text += ViewOf(StringChars(part), part->length);
        AppendAscii(text, "\r\n");
        ++lines;
    }
    // An object of another class counts as an error only with both a string name and a string
    // message; otherwise the result is null. An Error object gets a text even when both are
    // missing.
    if (object->GetClassId() != static_cast<unsigned>(ClassId::kError) && lines < 2) return nullptr;
    return NewStringOf(text);
}

// Ignores the back-trace flag and adds no heading; without code frames the text is empty.
StringValue* BuildBacktrace(ExecutionContext* context) {
    std::u16string text;
    AppendBacktrace(text, context);
    return NewStringOf(text);
}

}  // namespace velka
