/*
 * Builds the text of a syntax error in a local string and copies it, cut to fit, into the caller's
 * report. Without a source copy in the context the text is only the subject and a note that the
 * place is unknown; otherwise the line number, the excerpt and a marker line follow.
 */
#include "ecmascript/compiler/syntax_error_format.h"

#include <string>

#include "ecmascript/parser/parse_context.h"

namespace velka {

namespace {

constexpr int kLookBack = 50;
constexpr int kExcerptLength = 60;

void AppendAscii(std::u16string& out, const char* text) {
    while (*text) out += static_cast<char16_t>(static_cast<unsigned char>(*text++));
}

}  // namespace

void FormatSyntaxError(const ParseContext& context, SyntaxErrorReport& report, const char16_t* origin,
                       const char16_t* kind) {
    std::u16string message;
    AppendAscii(message, "Syntax error ");
    AppendAscii(message, report.subject);
    if (!context.error_copy) {
        AppendAscii(message, " (unknown source location)");
    } else {
        const char16_t* copy = context.error_copy;
        int offset = context.error_offset;
        // The excerpt starts after the nearest line feed within 50
        // characters back (the error's own character included).
        int start = offset - kLookBack < 0 ? 0 : offset - kLookBack;
        for (int i = offset; i >= 0 && i > offset - kLookBack; --i) {
            if (copy[i] == u'\n') {
                start = i + 1;
                break;
            }
        }
        // The scan starts at the error, so the excerpt reaches at least that far. With the error
        // at offset 100 and no line feed near it, start is 50 and the excerpt ends at 110 at the
        // latest.
        int end = offset > start ? offset : start;
        while (end - start < kExcerptLength && copy[end] && copy[end] != u'\n') ++end;
        // Drop the carriage return of a CR LF line end.
        if (copy[end] == u'\n' && end > start && copy[end - 1] == u'\r') --end;
        AppendAscii(message, ": line ");
        AppendAscii(message, std::to_string(context.error_line).c_str());
        if (kind) {
            AppendAscii(message, " of ");
            message += kind;
            AppendAscii(message, " script");
        }
        if (origin) {
            AppendAscii(message, " at ");
            message += origin;
        }
        AppendAscii(message, " : \r\n");
        message.append(copy + start, static_cast<std::size_t>(end - start));
        AppendAscii(message, "\r\n");
        message.append(static_cast<std::size_t>(offset - start + 1), u'-');
        message += u'^';
    }
    std::size_t length = message.size();
    // The capacity includes the closing zero, so 1024 leaves room for 1023 characters; a longer
    // message loses its end.
    if (length > static_cast<std::size_t>(report.capacity - 1)) length = static_cast<std::size_t>(report.capacity - 1);
    message.copy(report.text, length);
    report.text[length] = 0;
}

}  // namespace velka
