#include "layout/factory/first_letter.h"

#include <new>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/factory/punctuation_marks.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/context/layout_context.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_element.h"

namespace velka {

namespace {

bool IsFirstLetterElement(const MarkupElement* element) {
    return element && element->PseudoElementKind() == kFirstLetterElement;
}

bool IsWhiteSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 11; }

// A text that layout made for a ::first-letter element but that no longer
// stands in one (its element was taken apart): it shows nothing, and the
// text after it takes its first letter again.
bool IsStrayFirstLetterText(const MarkupElement* node) {
    return node && node->IsTextNode() && node->InsertedBy() == kInsertedByLayout &&
           !(node->Flags() & kElementGeneratedFlag) && !IsFirstLetterElement(node->ParentElement());
}

// Combining marks and variation selectors, which belong to the character
// before them.
bool IsCombiningMark(char16_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The end of the character that starts at the position: both halves of a
// surrogate pair and the combining marks after it.
int CharacterEnd(const char16_t* text, int length, int at) {
    bool high = text[at] >= 0xD800 && text[at] <= 0xDBFF;
    ++at;
    if (high && at < length && text[at] >= 0xDC00 && text[at] <= 0xDFFF) ++at;
    while (at < length && IsCombiningMark(text[at])) ++at;
    return at;
}

// The characters the first letter takes: the white space before it, the
// punctuation marks before it, the first other character and the
// punctuation marks after it. 0 for a text of white space only.
int TakenLength(const char16_t* text, int length) {
    int at = 0;
    while (at < length && IsWhiteSpace(text[at])) ++at;
    if (at == length) return 0;
    auto skip_marks = [&] {
        while (at < length && IsPunctuationMark(text[at])) at = CharacterEnd(text, length, at);
    };
    skip_marks();
    if (at == length) return at;
    at = CharacterEnd(text, length, at);
    skip_marks();
    return at;
}

// Whether the text's container wants its first letter split off now: it
// has first-letter rules and nothing stands on its first line yet.
bool AsksForFirstLetter(const MarkupElement* text, const CascadeEntry* level) {
    LineLayoutState* state = level->container ? level->container->GetState() : nullptr;
    if (!state || !state->first_letter || state->pen_origin || state->words_width || state->edge_width) return false;
    if (text->InsertedBy() == kInsertedByLayout && !(text->Flags() & kElementGeneratedFlag)) return false;
    return !IsFirstLetterElement(text->ParentElement()) && !IsFirstLetterElement(text->PrevSiblingElement());
}

// The element of the nearest block around the level: the ::first-letter
// element takes its type (and is matched as it).
MarkupElement* EnclosingBlock(CascadeEntry* level) {
    for (CascadeEntry* at = level; at; at = at->Shallower()) {
        if (at->skipped || !at->element) continue;
        LayoutBox* box = at->element->GetLayoutBox();
        if (box && box->IsBlockBox()) return at->element;
    }
    return nullptr;
}

// The ::first-letter element with a text of the taken characters, before
// the text node; null when memory ran out.
MarkupElement* MakeFirstLetter(MarkupElement* text, const MarkupElement* block, int taken, DocumentTree* tree) {
    auto* letter = new (std::nothrow) MarkupElement;
    if (!letter) return nullptr;
    if (letter->Construct(tree, block->NamespaceIndex(), block->Type(), nullptr, kInsertedByLayout) != 0) {
        DeleteElementSubtree(letter);
        return nullptr;
    }
    letter->SetPseudoElementKind(kFirstLetterElement);
    auto* part = new (std::nothrow) MarkupElement;
    if (!part) {
        DeleteElementSubtree(letter);
        return nullptr;
    }
    if (part->ConstructTextEx(tree, text->Text(), taken, true, false, false) != 0) {
        DeleteElementSubtree(part);
        DeleteElementSubtree(letter);
        return nullptr;
    }
    part->SetInsertedBy(kInsertedByLayout);
    part->AppendTo(letter);
    letter->InsertBefore(text);
    return letter;
}

}  // namespace

int FirstLetterLength(const MarkupElement* text) {
    const MarkupElement* before = text ? text->PrevSiblingElement() : nullptr;
    return IsFirstLetterElement(before) ? before->TextLength() : 0;
}

bool IsStrayFirstLetter(const MarkupElement* text) { return IsStrayFirstLetterText(text); }

int SplitFirstLetter(MarkupElement* text, CascadeEntry*& level, LayoutContext* context) {
    if (!text->IsTextNode() || !AsksForFirstLetter(text, level)) return 1;
    CascadeEntry* parent_level = level->Shallower();
    MarkupElement* block = EnclosingBlock(parent_level);
    int taken = TakenLength(text->Text(), text->TextLength());
    if (!parent_level || parent_level->element != text->ParentElement() || !block || taken == 0) return 1;
    DocumentTree* tree = context->tree;
    if (MarkupElement* stray = text->PrevSiblingElement(); IsStrayFirstLetterText(stray)) {
        stray->Unlink();
        DeleteElementSubtree(stray);
    }
    MarkupElement* letter = MakeFirstLetter(text, block, taken, tree);
    if (!letter) return 0;
    // Styled with the ::first-letter rules (matched as the block) and laid
    // out before the text; pushing the text's level again ends its layout.
    if (LayoutElement(letter, parent_level, context, false, true, kPassFirstLetter) == -2) {
        letter->DeleteSubtree(tree);
        return 0;
    }
    level = parent_level->PushElement(context, text, false);
    return level ? 1 : 0;
}

}  // namespace velka
