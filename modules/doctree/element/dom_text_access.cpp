/*
 * Gathers the text of a node into a caller's buffer. A text node gives its own text, a comment or
 * processing instruction its content attribute, a SCRIPT its collected pieces, and any other
 * element the text nodes below it in document order. An OPTION's text passes through a space
 * filter whose state lives across text nodes, so a run split between two nodes still yields one
 * space.
 */
#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/text/character_classes.h"

namespace velka {

namespace {

constexpr char16_t kNoBreakSpace = 0xA0;

bool IsTextKind(int type) { return type == kElementComment || type == kElementProcessingInstruction; }

int AppendScriptSource(const MarkupElement& script, TextBuffer& buffer) {
    // A SCRIPT with a non-empty SRC adds nothing and still succeeds, even if it holds pieces.
    const char16_t* source = script.GetAttrText(kAttrSrc, script.NamespaceIndex(), false, nullptr);
    if (source && *source) return kStatusOk;
    const auto* pieces = reinterpret_cast<const ContentPieceList*>(
        script.GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml));
    for (const ListLink* link = pieces ? pieces->First() : nullptr; link; link = link->Next()) {
        const auto* piece = static_cast<const ContentPiece*>(link);
        VELKA_RETURN_IF_FAILED(buffer.Append(piece->Text(), piece->Length()));
    }
    return kStatusOk;
}

// The text an OPTION shows: white space at both ends dropped, every other
// run one space, no-break spaces plain spaces.
int AppendCollapsed(const char16_t* text, int length, TextBuffer& buffer, bool& pending_space, bool& started) {
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i] == kNoBreakSpace ? u' ' : text[i];
        if (IsMarkupSpace(c)) {
            // A space is only noted here and written before the next visible character, so
            // trailing space never reaches the buffer. While started is false nothing is noted,
            // which drops leading space: "  a  b " becomes "a b".
            pending_space = started;
            continue;
        }
        if (pending_space) VELKA_RETURN_IF_FAILED(buffer.AppendChar(u' '));
        pending_space = false;
        started = true;
        VELKA_RETURN_IF_FAILED(buffer.AppendChar(c));
    }
    return kStatusOk;
}

}  // namespace

int MarkupElement::DomGetTextContent(TextBuffer& buffer) const {
    if (IsTextNode()) return Text() ? buffer.Append(Text(), TextLength()) : kStatusOk;
    if (IsTextKind(Type())) {
        const char16_t* content = GetAttrText(kAttrContent, kNsHtml, false, nullptr);
        return content ? buffer.Append(content) : kStatusOk;
    }
    if (IsHtmlType(kTagScript)) return AppendScriptSource(*this, buffer);
    const bool collapse = IsHtmlType(kTagOption);
    bool pending_space = false;
    bool started = false;
    // The first node after this whole subtree bounds the walk; without it Next() would run on into
    // the following siblings.
    const TreeNode* end = NextSkipChildren();
    for (const TreeNode* node = FirstChild(); node && node != end; node = node->Next()) {
        const auto* element = static_cast<const MarkupElement*>(node);
        if (!element->IsTextNode() || !element->Text()) continue;
        VELKA_RETURN_IF_FAILED(collapse ? AppendCollapsed(element->Text(), element->TextLength(), buffer,
                                                          pending_space, started)
                                        : buffer.Append(element->Text(), element->TextLength()));
    }
    return kStatusOk;
}

}  // namespace velka
