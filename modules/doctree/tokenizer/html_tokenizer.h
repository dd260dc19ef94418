#pragma once

#include "doctree/tokenizer/token_attribute.h"
#include "doctree/tokenizer/token_codes.h"
#include "doctree/tokenizer/token_pushback.h"

namespace velka {

class DocumentTree;

// The source slice a scanner works on: the cursor moves over what it
// consumes; more_data says that more source follows this slice.
struct SourceSlice {
    const char16_t* cursor = nullptr;
    const char16_t* end = nullptr;
    bool more_data = false;

    bool AtEnd() const { return cursor >= end; }
};

// Cuts decoded HTML source into tokens in place: a token is a code with a
// pointer and a length into the source, and the attributes of a start tag,
// a comment or a processing instruction go into the attribute buffer (ended
// by key 0). Nothing is decoded, copied or allocated. Where a construct
// runs into the end of a slice that more source will follow, the answer is
// kTokenWait and nothing is consumed.
class HtmlTokenizer {
public:
    // Entries of an attribute buffer: the tag's attributes (at most 99), the
    // tag-name entry behind them and the end entry.
    static constexpr int kBufferEntries = kTokenAttributeCapacity + 2;

    // The next token. flags carries the namespace of the parent in bits
    // 8-15 and answers the tag's prefix and namespace; document_open lets
    // text run to the end of a slice while a script writes the document.
    static int NextTag(TokenPushback& pushback, SourceSlice& slice, const char16_t*& text, int& length,
                       TokenAttribute* attributes, int& flags, bool document_open, DocumentTree* tree);

    // One attribute of a tag: 0 parsed (more may follow), 1 the tag ends
    // here, 2 wait. Running into the end of a complete source answers 1
    // with the cursor back where the attribute began and ran_out set.
    static int ParseTagAttribute(SourceSlice& slice, TokenAttribute& entry, bool lenient, int& flags,
                                 DocumentTree* tree, bool& ran_out);
};

// Scans the content of a raw-text element for the tag it is to end with:
// wanted is an element type (with kEndTagBit for its end tag), or 255 with
// the name in text and length (a leading "/" asking for an end tag). The
// text passed over comes back in text and length. Answers the wanted code,
// kTokenEndOfSlice (the text ran to the end without the tag) or kTokenWait.
class RawTextScanner {
public:
    static int FindEndTag(TokenPushback& pushback, DocumentTree* tree, int wanted, SourceSlice& slice,
                          const char16_t*& text, int& length, int flags);
};

// Everything from the cursor as text (PLAINTEXT content), at most 32766
// characters a time; waits for the whole source while more follows.
int ScanPlainText(TokenPushback& pushback, SourceSlice& slice, const char16_t*& text, int& length);

// Moves a cut of a long text run back to just before an "&" among the last
// seven characters, when no blank or ";" lies between, so that no character
// reference is split.
void BackUpOverEntity(const char16_t* slice_start, const char16_t*& cut);

// The attribute buffer of the HTML tokenizer (one for the program).
extern TokenAttribute GlobalHtmlTokenAttributes[HtmlTokenizer::kBufferEntries];

}  // namespace velka
