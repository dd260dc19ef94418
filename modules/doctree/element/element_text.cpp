/*
 * Reads the text of an element, which for anything but a text node means the text nodes below it
 * in document order. Callers can get the total length, a copy in their own buffer, a string for
 * display, or a title with its white space collapsed. The buffer copy and the title are both cut
 * at a limit without an error.
 */
#include <algorithm>
#include <cstring>

#include "doctree/element/attribute_scratch.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/text/character_classes.h"

namespace velka {

namespace {

constexpr int kMaxTitleLength = 1023;

// Walks the text nodes of a subtree in document order.
template <typename Visit>
void ForEachTextNode(const MarkupElement* element, Visit visit) {
    const TreeNode* end = element->NextSkipChildren();
    for (const TreeNode* node = element; node && node != end; node = node->Next()) {
        const auto* text = static_cast<const MarkupElement*>(node);
        // A false answer from visit ends the whole walk, which lets GetText stop once its buffer
        // is full.
        if (text->IsTextNode() && !visit(*text)) return;
    }
}

}  // namespace

int MarkupElement::TextLength() const {
    // A text node without a stored record has length 0. This branch also serves the sum below, so
    // the recursion is one level deep.
    if (IsTextNode()) return content_ ? static_cast<const ElementTextRecord*>(content_)->Length() : 0;
    int length = 0;
    ForEachTextNode(this, [&length](const MarkupElement& text) {
        length += text.TextLength();
        return true;
    });
    return length;
}

int MarkupElement::GetText(char16_t* buffer, int capacity) const {
    if (!buffer || capacity <= 0) return 0;
    int written = 0;
    ForEachTextNode(this, [&](const MarkupElement& text) {
        // One place is kept for the terminator. With capacity 6 and the texts "abc" and "defg",
        // the counts are 3 and 2, the result is "abcde", and 5 is returned.
        const int count = std::min(text.TextLength(), capacity - 1 - written);
        if (count > 0) std::memcpy(buffer + written, text.Text(), static_cast<std::size_t>(count) * sizeof(char16_t));
        written += count > 0 ? count : 0;
        return written < capacity - 1;
    });
    buffer[written] = 0;
    return written;
}

const char16_t* MarkupElement::GetDisplayText() const {
    static const char16_t kLineFeed[] = u"\n";
    if (IsTextNode()) return Text();
    if (IsHtmlType(kTagBr)) return kLineFeed;
    if (IsHtmlType(kTagObject)) return GetAttrText(kAttrStandby, NamespaceIndex(), false, nullptr);
    return nullptr;
}

bool MarkupElement::IsWhitespaceText() const {
    // An element that is not text counts as white space here.
    if (!IsTextNode()) return true;
    return IsBlankText(Text(), TextLength());
}

const char16_t* MarkupElement::GetTitleText(const MarkupElement* root) const {
    // The result lies in the scratch buffer, which the caller does not own. It needs room for 1024
    // characters, the terminator included.
    char16_t* out = AttributeScratch();
    int length = 0;
    bool pending_space = false;
    bool any = false;
    // Reading stops at the first node that is not text, or on leaving root when one is given.
    for (const TreeNode* node = FirstChild(); node && (!root || root->IsAncestorOf(node)); node = node->Next()) {
        const auto* text = static_cast<const MarkupElement*>(node);
        if (!text->IsTextNode()) break;
        any = true;
        const char16_t* chars = text->Text();
        for (int i = 0, n = text->TextLength(); i < n && length < kMaxTitleLength; ++i) {
            if (IsMarkupSpace(chars[i])) {
                // A run of spaces is only remembered, and written as one space when another
                // character follows. Leading and trailing runs thus vanish, and a run may span two
                // text nodes.
                pending_space = length > 0;
                continue;
            }
            if (pending_space) {
                out[length++] = ' ';
                pending_space = false;
                if (length == kMaxTitleLength) break;
            }
            out[length++] = chars[i];
        }
    }
    if (!any) return nullptr;
    // A space can only be last when the limit cut the text: at length 1022 it fills the last
    // place, and the length goes back to 1022.
    if (length > 0 && out[length - 1] == ' ') --length;
    out[length] = 0;
    return out;
}

}  // namespace velka
