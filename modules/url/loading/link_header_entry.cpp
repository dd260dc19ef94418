/*
 * Splits one Link header into target and parameters; a record field takes the same path through
 * Parse. Text that does not begin with an angle bracket goes to the parameter list whole.
 */
#include "url/loading/link_header_entry.h"

#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "core/text/byte_string.h"

namespace velka {

void LinkHeaderEntry::Parse(const char* text) {
    text_.SetTextOrThrow(text);
    target_.Free();
    const char* rest = text_.Text() ? text_.Text() : "";
    if (*rest == '<') {
        const char* close = std::strchr(rest + 1, '>');
        // Without a closing bracket the target runs to the end and no parameters remain.
        const char* end = close ? close : rest + std::strlen(rest);
        target_.SetTextOrThrow(rest + 1, static_cast<int>(end - rest - 1));
        rest = end;
        // Searching from the closing bracket keeps a semicolon inside the target, as in a;b, from
        // starting the parameters.
        const char* semicolon = std::strchr(rest, ';');
        rest = semicolon ? semicolon + 1 : rest + std::strlen(rest);
    }
    ThrowIfFailed(parameters_.Parse(rest, HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kUnquoteValues));
}

void LinkHeaderEntry::ReadFromRecord(TaggedRecord& field) {
    ByteString text;
    if (!field.GetStringInto(text)) ThrowStatus(kStatusOutOfMemory);
    Parse(text.Text() ? text.Text() : "");
}

}  // namespace velka
