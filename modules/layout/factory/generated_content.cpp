#include "layout/factory/generated_content.h"

#include <new>

#include "core/text/text_length.h"
#include "core/text/uni_string.h"
#include "doctree/element/layout_made_content.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "layout/lists/css_counters.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/context/layout_context.h"
#include "style/declarations/css_declaration.h"
#include "style/declarations/css_gen_content_item.h"
#include "style/stack/layout_element.h"
#include "style/vocabulary/css_pseudo.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A forced line break in text.
constexpr char16_t kLineBreakCharacter = 11;

// One piece of generated content: text, or the URL of an image.
struct Piece {
    UniString text;
    bool image = false;
    Piece* next = nullptr;
};

// The pieces of a content value in order: consecutive texts share a piece.
class PieceList : public GeneratedText {
public:
    PieceList() = default;
    PieceList(const PieceList&) = delete;
    PieceList& operator=(const PieceList&) = delete;
    ~PieceList() override {
        while (Piece* piece = first_) {
            first_ = piece->next;
            delete piece;
        }
    }

    bool Append(const char16_t* text, int length) override { return AppendText(text, length); }
    // False when memory ran out.
    bool AppendText(const char16_t* text, int length) {
        if (length == 0) return true;
        if (!last_ || last_->image) {
            if (!Add()) return false;
        }
        return last_->text.AppendText(text, length) == 0;
    }
    bool AppendImage(const char16_t* url) {
        if (!Add()) return false;
        last_->image = true;
        return last_->text.AppendText(url) == 0;
    }
    Piece* First() const { return first_; }

private:
    bool Add() {
        auto* piece = new (std::nothrow) Piece;
        if (!piece) return false;
        (last_ ? last_->next : first_) = piece;
        last_ = piece;
        return true;
    }

    Piece* first_ = nullptr;
    Piece* last_ = nullptr;
};

// counter() and counters() are written by the document's counters; a
// document that keeps none fails the content rather than leaving its number
// out.
bool AppendCounter(const CssGenContentItem& item, MarkupElement* element, LayoutContext* context,
                   PieceList& pieces) {
    CssCounters* counters = FindCssCounters(context->document);
    return counters && counters->EvaluateFunction(element, item.type, item.text, pieces) != -2;
}

// Appends what one item of a content value stands for; false on failure.
bool AppendItem(const CssGenContentItem& item, MarkupElement* element, CascadeEntry* level, LayoutContext* context,
                PieceList& pieces) {
    int& depth = context->quote_depth;
    switch (item.type) {
        case CssGenContentItem::kKeyword:
            if (item.number == kCssKeywordOpenQuote) {
                int length = 0;
                const char16_t* quote = level->FindContentText(depth, true, length);
                ++depth;
                return pieces.AppendText(quote, length);
            }
            if (item.number == kCssKeywordCloseQuote) {
                --depth;
                int length = 0;
                const char16_t* quote = level->FindContentText(depth, false, length);
                return pieces.AppendText(quote, length);
            }
            depth += item.number == kCssKeywordNoOpenQuote ? 1 : -1;
            return true;
        case CssGenContentItem::kString:
        case CssGenContentItem::kIdentifier:
            return pieces.AppendText(item.text, UniLength(item.text));
        case CssGenContentItem::kUrl:
            return pieces.AppendImage(item.text);
        case CssGenContentItem::kAttr: {
            UniString value;
            const char16_t* text = element->GetAttrByName(item.text, element->NamespaceIndex(), false, &value);
            return !text || pieces.AppendText(text, UniLength(text));
        }
        case CssGenContentItem::kCounter:
        case CssGenContentItem::kCounters:
            // Counted at the pseudo-element that shows them, after its own
            // resets and increments.
            return AppendCounter(item, level->element ? level->element : element, context, pieces);
        default:
            return true;
    }
}

// A node for the piece, marked as generated: a text node, or an IMG element
// with the URL as its SRC; null when memory ran out.
MarkupElement* MakeNode(const Piece& piece, DocumentTree* tree) {
    auto* node = new (std::nothrow) MarkupElement;
    if (!node) return nullptr;
    const char16_t* text = piece.text.Text();
    int made = piece.image ? node->Construct(tree, 0, kTagImg, nullptr, kInsertedByLayout)
                           : node->ConstructTextEx(tree, text, UniLength(text), true, false, false);
    if (made == 0 && piece.image && node->StoreAttrText(kAttrSrc, text, false) != 0) made = -2;
    if (made != 0) {
        DeleteElementSubtree(node);
        return nullptr;
    }
    node->SetInsertedBy(kInsertedByLayout);
    node->SetFlags(node->Flags() | kElementGeneratedFlag);
    return node;
}

// The element's first child, through the anonymous wrappers of layout, is
// its before pseudo-element.
bool StartsWithBeforeContent(const MarkupElement* element) {
    const MarkupElement* first = element->FirstChildElement();
    while (first && first->InsertedBy() == kInsertedByLayout && !first->PseudoElementKind() &&
           first->FirstChildElement())
        first = first->FirstChildElement();
    return first && first->PseudoElementKind() == kBeforePseudoKind;
}

// The pseudo-element's level after its layout, null when its display gave
// it none.
CascadeEntry* PseudoLevel(CascadeEntry* level, MarkupElement* pseudo) {
    CascadeEntry* deeper = level->Deeper();
    return deeper && deeper->element == pseudo ? deeper : nullptr;
}

}  // namespace

int CreateGeneratedContent(MarkupElement* element, CascadeEntry* level, bool before, bool as_pseudo,
                           LayoutContext* context) {
    if (!element || !level || !context) return 0;
    DocumentTree* tree = context->tree;
    MarkupElement* target = element;
    CascadeEntry* target_level = level;
    bool wrapped = false;
    if (as_pseudo) {
        auto* pseudo = new (std::nothrow) MarkupElement;
        if (!pseudo) return 0;
        if (pseudo->Construct(tree, element->NamespaceIndex(), element->Type(), nullptr, kInsertedByLayout) != 0) {
            DeleteElementSubtree(pseudo);
            return 0;
        }
        pseudo->SetPseudoElementKind(before ? kBeforePseudoKind : kAfterPseudoKind);
        MarkupElement* first = element->FirstChildElement();
        if (before && first)
            pseudo->InsertBefore(first);
        else
            pseudo->AppendTo(element);
        int laid = LayoutElement(pseudo, level, context, true, true, before ? kCssPseudoBefore : kCssPseudoAfter);
        if (laid == -2) {
            pseudo->DeleteSubtree(tree);
            return 0;
        }
        // A table part put into an anonymous table wrapper waits there for
        // the next pass, which lays out the wrapper: it keeps its content,
        // made now from its own style. Dropped, it would leave the wrapper
        // empty and be made and wrapped anew on every pass.
        wrapped = pseudo->ParentElement() != element;
        target_level = wrapped ? level->PushElement(context, pseudo, false) : PseudoLevel(level, pseudo);
        if (!target_level) {
            pseudo->DeleteSubtree(tree);
            return wrapped ? 0 : 1;
        }
        target = pseudo;
    }
    const CascadedProps& props = target_level->properties;
    const CssDeclaration* value = props.content ? props.content : props.replace;
    if (!value) return 1;
    PieceList pieces;
    bool break_first = element->IsHtmlType(kTagBr) && !level->properties.content && as_pseudo && !before &&
                       !target->PrevSiblingElement();
    if (break_first && !pieces.AppendText(&kLineBreakCharacter, 1)) return 0;
    const CssGenContentItem* items = value->GetGenContent();
    for (int i = 0; items && i < value->GetCount(); ++i)
        if (!AppendItem(items[i], element, target_level, context, pieces)) return 0;
    bool break_after = element->IsHtmlType(kTagBr) && !level->properties.content && as_pseudo && before;
    if (break_after && !pieces.AppendText(&kLineBreakCharacter, 1)) return 0;
    for (Piece* piece = pieces.First(); piece; piece = piece->next) {
        if (piece->text.Length() == 0) continue;
        MarkupElement* node = MakeNode(*piece, tree);
        if (!node) return 0;
        node->AppendTo(target);
        if (!wrapped && LayoutElement(node, target_level, context, true, true, 0) == -2) return 0;
    }
    return 1;
}

int MakeBeforeContent(MarkupElement* element, CascadeEntry* level, LayoutContext* context, MarkupElement*& resume,
                      bool& done) {
    resume = nullptr;
    done = false;
    if (!level->properties.has_before_rules || StartsWithBeforeContent(element)) return 1;
    if (!CreateGeneratedContent(element, level, true, true, context)) return 0;
    MarkupElement* first = element->FirstChildElement();
    if (first && first->PseudoElementKind() == kBeforePseudoKind) {
        resume = first->NextSiblingElement();
        done = !resume;
    }
    return 1;
}

}  // namespace velka
