// The keyboard moves of a content document's highlight: to the next link,
// heading or element of a type range in document order, and to the next
// block of text.
#include <memory>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "documents/document/content_document.h"
#include "documents/document/image_maps.h"
#include "documents/document/top_level_document.h"
#include "layout/boxes/layout_box.h"
#include "layout/rect.h"
#include "style/declarations/css_declaration.h"
#include "style/script/computed_style_export.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The text length of an ordinary element that heading steps accept.
constexpr int kShortestHeadingText = 4;
constexpr int kLongestHeadingText = 79;
// The least text of a text block.
constexpr int kShortestBlockText = 4;

MarkupElement* Step(MarkupElement* element, bool forward) {
    return static_cast<MarkupElement*>(forward ? element->Next() : element->Prev());
}

// The first element below the root (forward) or the last leaf.
MarkupElement* Edge(MarkupElement* root, bool forward) {
    TreeNode* node = forward ? root->Next() : root->LastLeaf();
    return node == root ? nullptr : static_cast<MarkupElement*>(node);
}

bool IsOnlyChild(const MarkupElement* element) {
    const MarkupElement* parent = element->ParentElement();
    return parent && parent->FirstChild() == element && !element->NextSibling();
}

bool IsBlockElement(const MarkupElement* element) {
    LayoutBox* box = element->GetLayoutBox();
    return box && box->IsBlockBox();
}

// Whether some text node of the subtree holds more than blank text.
bool HasVisibleText(const MarkupElement* element) {
    const TreeNode* end = element->NextSkipChildren();
    for (const TreeNode* node = element; node && node != end; node = node->Next()) {
        const auto* at = static_cast<const MarkupElement*>(node);
        if (at->IsTextNode() && !at->IsWhitespaceText()) return true;
    }
    return false;
}

// A block (in HTML not a list) with a child laid out in its lines and at
// least a few characters of text that is not blank.
bool IsTextBlock(const MarkupElement* element) {
    if (element->IsTextNode() || !IsBlockElement(element)) return false;
    if (IsHtmlElementOf(element, kTagUl) || IsHtmlElementOf(element, kTagOl) || IsHtmlElementOf(element, kTagDl)) return false;
    bool inline_child = false;
    for (const MarkupElement* child = element->FirstChildElement(); child && !inline_child;
         child = child->NextSiblingElement())
        inline_child = child->GetLayoutBox() && !child->GetLayoutBox()->IsBlockBox();
    return inline_child && element->TextLength() >= kShortestBlockText && HasVisibleText(element);
}

// The computed font size of an element in pixels; 0 without one.
float FontSizeOf(MarkupElement* element, DocumentTree* tree) {
    if (!element || !tree) return 0;
    std::unique_ptr<CssDeclaration> size(ExportComputedStyle(element, kCssPropertyFontSize, 0, tree));
    return size ? size->GetValues(0) : 0;
}

}  // namespace

bool ContentDocument::IsLinkCandidate(MarkupElement* element, bool links_only) {
    WmlContext* context = owner_ ? owner_->GetWmlContext() : nullptr;
    auto has_link = [&] {
        const char16_t* href = element->GetWmlHrefText(context);
        return href && *href;
    };
    if (links_only) return IsHtmlElementOf(element, kTagA) && has_link();
    if (IsHtmlElementOf(element, kTagA)) return has_link();
    if (element->GetNamespaceType() == kNamespaceWml)
        return element->Type() == kWmlDo || element->Type() == kWmlAnchor;
    return element->Type() == kElementUnknown && element->HasAttr(kAttrLinkUrl, element->NamespaceIndex());
}

bool ContentDocument::IsHeadingCandidate(MarkupElement* element, int body_font_size) {
    if (element->IsHtml() && element->Type() >= kTagH1 && element->Type() <= kTagH6) return true;
    if (element->IsTextNode() || element->Type() < kFirstHtmlTag || IsHtmlElementOf(element, kTagOption) ||
        IsFormFieldType(element))
        return false;
    const int length = element->TextLength();
    if (length < kShortestHeadingText || length > kLongestHeadingText) return false;
    ParserDriver* driver = Driver();
    return FontSizeOf(element, driver ? driver->GetDocumentTree() : nullptr) > static_cast<float>(body_font_size);
}

int ContentDocument::HighlightMapArea(MarkupElement* image, bool forward) {
    MarkupElement* map = FindMapForImage(GetRootElement(), image);
    MarkupElement* area = map ? EdgeAreaOfMap(map, forward) : nullptr;
    return area && HighlightElement(area, 1, 0, 1, 1);
}

int ContentDocument::MoveHighlight(int first_type, int last_type, bool forward, bool link_mode) {
    ClearHighlightSelection();
    MarkupElement* root = GetRootElement();
    if (!root || !root->GetLayoutBox()) return 0;
    const bool links_wanted = (first_type <= kTagA && last_type > 255) || link_mode;
    const bool links_only = first_type == kTagA && last_type == kTagA && !link_mode;
    const bool headings = first_type == kTagH1 && last_type == kTagH6;

    // A highlight scrolled wholly out of view is forgotten: the walk starts
    // from what the view shows.
    Rect rect;
    if (nav_element_ && nav_element_->GetLayoutBox() && GetElementRect(nav_element_, rect) &&
        (rect.y + rect.height <= scroll_y_ || rect.y >= scroll_y_ + height_)) {
        Remember(nav_element_, nullptr);
        Remember(nav_area_, nullptr);
        area_highlighted_ = 0;
    }
    // Inside an image map the next area of the same map comes first.
    if (area_highlighted_ && nav_area_ && links_wanted) {
        MarkupElement* map = nav_area_->ParentElement();
        while (map && !IsHtmlElementOf(map, kTagMap)) map = map->ParentElement();
        for (MarkupElement* area = map ? nav_area_->NextLinkInSubtree(forward, map) : nullptr; area;
             area = area->NextLinkInSubtree(forward, map))
            if (IsHtmlElementOf(area, kTagArea)) return HighlightElement(area, 1, 0, 1, 1);
        Remember(nav_area_, nullptr);
        area_highlighted_ = 0;
    }

    MarkupElement* current = nav_element_;
    MarkupElement* start = current ? Step(current, forward) : nullptr;
    if (!current) {
        // The first text the view shows; going forward the walk starts at
        // the outermost element around it that starts in the view, so that
        // a link or heading whose text the view shows first is taken.
        for (TreeNode* node = root->Next(); node && !start; node = node->Next()) {
            auto* text = static_cast<MarkupElement*>(node);
            if (text->IsTextNode() && text->GetLayoutBox() && GetElementRect(text, rect) &&
                rect.y + rect.height > scroll_y_ && rect.y < scroll_y_ + height_)
                start = text;
        }
        MarkupElement* body = GetBodyElement();
        for (MarkupElement* parent = start ? start->ParentElement() : nullptr;
             forward && parent && parent != body && parent->Type() != kElementRoot && GetElementRect(parent, rect) &&
             rect.y >= scroll_y_;
             parent = parent->ParentElement())
            start = parent;
    }
    if (!start) start = Edge(root, forward);
    if (!start) return 0;

    int body_font_size = 0;
    if (headings) {
        ParserDriver* driver = Driver();
        body_font_size = static_cast<int>(FontSizeOf(GetBodyElement(), driver ? driver->GetDocumentTree() : nullptr));
    }
    bool wrapped = false;
    for (MarkupElement* element = start;;) {
        if (!element || element == root) {
            if (wrapped) return 0;
            // The end of the page: once around from its other end.
            wrapped = true;
            element = Edge(root, forward);
            if (!element) return 0;
        } else if (wrapped && element == start) {
            return 0;
        }
        MarkupElement* candidate = element;
        element = Step(element, forward);
        if (candidate->IsTextNode() || candidate == current) continue;
        if (current && (forward ? IsOnlyChild(candidate) && candidate->ParentElement() == current
                                : IsOnlyChild(current) && current->ParentElement() == candidate))
            continue;
        if (IsHtmlElementOf(candidate, kTagMap) || IsHtmlElementOf(candidate, kTagArea)) continue;
        if (links_wanted && images_shown_ && UsesImageMap(candidate) && FindMapForImage(root, candidate)) {
            if (HighlightMapArea(candidate, forward)) return 1;
            continue;
        }
        bool wanted;
        if (link_mode)
            wanted = IsLinkCandidate(candidate, false);
        else if (headings)
            wanted = IsHeadingCandidate(candidate, body_font_size);
        else
            wanted = candidate->Type() >= first_type && candidate->Type() <= last_type &&
                     (!links_only || IsLinkCandidate(candidate, true));
        if (wanted && HighlightElement(candidate, 1, 0, 1, 1)) return 1;
    }
}

int ContentDocument::MoveToNextTextBlock(bool forward) {
    MarkupElement* body = GetBodyElement();
    if (!body) return 0;
    MarkupElement* from_body = forward ? body : static_cast<MarkupElement*>(body->LastLeaf());
    MarkupElement* starts[] = {nav_element_ ? Step(nav_element_, forward) : from_body, from_body};
    for (int pass = 0; pass < (nav_element_ ? 2 : 1); ++pass) {
        for (MarkupElement* element = starts[pass]; element && element->Type() != kElementRoot;
             element = Step(element, forward)) {
            if (IsTextBlock(element) && HighlightElement(element, 1, 0, 1, 1)) return 1;
        }
    }
    RefreshHighlight(0, 1);
    Remember(nav_element_, nullptr);
    return 0;
}

int ContentDocument::OpenHighlightedElement(int modifiers) {
    if (!highlight_target_) return kNotApplicable;
    return ActivateElement(nav_area_ && area_highlighted_ ? nav_area_ : highlight_target_, modifiers);
}

}  // namespace velka
