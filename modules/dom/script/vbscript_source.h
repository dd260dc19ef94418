#pragma once

#include "ecmascript/embedding/source_segment.h"

namespace velka {

class TextBuffer;

// Name of the global function that recognises VBScript snippets.
inline constexpr char16_t kVbScriptRewriterName[] = u"__Velka_Internal_VHVBS";

// Writes the script text that passes the VBScript element's text (its
// pieces, in order) as one string to the rewriting function, between the
// markers "VHVBS::BEGIN" and "VHVBS::END" on lines of their own. 0, or the
// status of the first append that failed (-2).
[[nodiscard]] int WrapVbScriptSource(const SourceSegment* pieces, int piece_count, TextBuffer& buffer);

}  // namespace velka
