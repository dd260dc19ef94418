#include "dom/script/vbscript_source.h"

#include "core/status.h"
#include "core/text/text_buffer.h"

namespace velka {

namespace {

// The head and tail are script text: "\n" in them is the string escape.
constexpr char16_t kHead[] = u"__Velka_Internal_VHVBS(\"VHVBS::BEGIN\\n";
constexpr char16_t kTail[] = u"\\nVHVBS::END\");";

// The escape that keeps a character inside a double-quoted string, or null.
const char16_t* EscapeOf(char16_t c) {
    switch (c) {
        case u'"':
            return u"\\\"";
        case u'\\':
            return u"\\\\";
        case u'\n':
            return u"\\n";
        case u'\r':
            return u"\\r";
        default:
            return nullptr;
    }
}

}  // namespace

int WrapVbScriptSource(const SourceSegment* pieces, int piece_count, TextBuffer& buffer) {
    buffer.Clear();
    (void)buffer.SetDoubling(true);
    VELKA_RETURN_IF_FAILED(buffer.Append(kHead));
    for (int i = 0; i < piece_count; ++i) {
        for (int at = 0; at < pieces[i].length; ++at) {
            char16_t c = pieces[i].text[at];
            const char16_t* escape = EscapeOf(c);
            VELKA_RETURN_IF_FAILED(escape ? buffer.Append(escape) : buffer.AppendChar(c));
        }
    }
    return buffer.Append(kTail);
}

}  // namespace velka
