// The keyboard highlight of a content document, its hovered, pressed and
// focused elements, and the tab order.
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/content_document.h"
#include "documents/document/image_maps.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "doctree/names/attr_keys.h"
#include "url/records/url_handle.h"
#include "documents/document/tab_order.h"
#include "layout/boxes/layout_box.h"
#include "layout/rect.h"
#include "platform/input/focus_target.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// Element flags: the dynamic states the selector matcher reads, and the
// mark of an element whose style depends on them.
constexpr std::uint32_t kHoveredState = 0x80000;
constexpr std::uint32_t kActiveState = 0x200000;
constexpr std::uint32_t kStateDependentStyle = 0x01000000;

// INPUT, SELECT, KEYGEN and TEXTAREA: the controls that take the keyboard
// focus rather than the highlight.
bool IsFocusControl(const MarkupElement* element) {
    return IsHtmlElementOf(element, kTagInput) || IsHtmlElementOf(element, kTagSelect) || IsHtmlElementOf(element, kTagKeygen) ||
           IsHtmlElementOf(element, kTagTextarea);
}

bool IsImageButton(const MarkupElement* element) {
    return IsHtmlElementOf(element, kTagInput) && element->GetInputType() == kInputImage;
}

// Sets or clears a dynamic state on the element and its ancestors, as the
// state applies to them too (:hover on an ancestor of the hovered element).
void SetStateOnChain(MarkupElement* element, std::uint32_t state, bool on) {
    for (; element; element = element->ParentElement())
        element->SetFlags(on ? element->Flags() | state : element->Flags() & ~state);
}

}  // namespace

bool ContentDocument::IsRemembered(const MarkupElement* element) const {
    for (const MarkupElement* field :
         {hover_element_, hover_styled_, active_element_, active_styled_, focus_highlight_, highlight_target_,
          nav_element_, nav_area_, widget_element_, focused_element_, focus_heard_})
        if (field == element) return true;
    return false;
}

void ContentDocument::Remember(MarkupElement*& field, MarkupElement* element) {
    if (field == element) return;
    MarkupElement* old = field;
    field = element;
    if (element) element->SetPackedBit(kRememberedMark, true);
    if (old && !IsRemembered(old)) old->SetPackedBit(kRememberedMark, false);
}

void ContentDocument::ForgetElement(MarkupElement* element) {
    if (!element) return;
    // An element that leaves the tree hears no blur.
    if (focus_heard_ == element) Remember(focus_heard_, nullptr);
    // The selection shows the text of the highlighted element: it goes
    // with it, while the tree is still whole.
    if (element == highlight_target_ || element == nav_element_) ClearHighlightSelection();
    ClearHighlight();
    if (highlight_target_ == element || nav_element_ == element || nav_area_ == element ||
        widget_element_ == element) {
        SetHighlightTargetFresh(nullptr);
        Remember(nav_element_, nullptr);
        Remember(nav_area_, nullptr);
        Remember(widget_element_, nullptr);
        widget_highlight_ = 0;
        area_highlighted_ = 0;
    }
    if (hover_element_ == element || hover_styled_ == element) SetHoverElement(nullptr);
    if (active_element_ == element || active_styled_ == element) SetActiveElement(nullptr);
    if (focused_element_ == element) Remember(focused_element_, nullptr);
    element->SetPackedBit(kRememberedMark, false);
}

MarkupElement* ContentDocument::FindStyledAncestor(MarkupElement* element) {
    for (; element; element = element->ParentElement())
        if (element->Flags() & kStateDependentStyle) return element;
    return nullptr;
}

void ContentDocument::RepaintElement(MarkupElement* element) {
    if (!element) return;
    ParserDriver* driver = Driver();
    // The state changes the element's style: it is styled again at the next
    // reflow, which repaints what changed.
    if (driver && driver->GetDocumentTree()) element->MarkForRestyle(driver->GetDocumentTree(), 0);
    Rect rect;
    DrawingDevice* device = GetDrawingDevice();
    if (device && GetElementRect(element, rect)) device->InvalidateRect(rect.x, rect.y, rect.width, rect.height);
}

void ContentDocument::ChangeStyledPair(MarkupElement*& element_field, MarkupElement*& styled_field,
                                       MarkupElement* element) {
    if (element_field == element) return;
    const std::uint32_t state = &element_field == &hover_element_ ? kHoveredState : kActiveState;
    SetStateOnChain(element_field, state, false);
    MarkupElement* old_styled = styled_field;
    Remember(styled_field, nullptr);
    RepaintElement(old_styled);
    Remember(element_field, element);
    SetStateOnChain(element, state, true);
    Remember(styled_field, FindStyledAncestor(element));
    RepaintElement(styled_field);
}

void ContentDocument::SetHoverElement(MarkupElement* element) {
    ChangeStyledPair(hover_element_, hover_styled_, element);
}

void ContentDocument::SetActiveElement(MarkupElement* element) {
    ChangeStyledPair(active_element_, active_styled_, element);
}

void ContentDocument::SetFocusedElement(MarkupElement* element) {
    Remember(focused_element_, element);
}

void ContentDocument::ClearHighlight() {
    Remember(focus_highlight_, nullptr);
}

void ContentDocument::SetHighlightTarget(MarkupElement* element) {
    Remember(highlight_target_, element);
}

void ContentDocument::SetHighlightTargetFresh(MarkupElement* element) {
    Remember(highlight_target_, nullptr);
    if (focus_highlight_) RefreshHighlight(1, 1);
    Remember(highlight_target_, element);
}

void ContentDocument::SetWidgetHighlight(MarkupElement* element) {
    Remember(widget_element_, element);
    widget_highlight_ = 1;
    InvalidateHighlight(false);
}

void ContentDocument::SetFocusHighlight(MarkupElement* element, int refresh) {
    if (element != focus_highlight_) {
        // A button keeps its look while the highlight leaves it.
        bool keeps_look = IsHtmlElementOf(element, kTagButton) ||
                          (IsHtmlElementOf(element, kTagInput) && element->GetInputType() == kInputButton);
        MarkupElement* old = focus_highlight_;
        RefreshHighlight(1, keeps_look ? 0 : refresh);
        RepaintElement(old);
        Remember(focus_highlight_, element);
        RepaintElement(element);
    }
    Remember(nav_element_, element);
}

void ContentDocument::SendEvent(MarkupElement* element, int event) {
    // The page's scripts hear it first, then the element's default action.
    if (!element || !owner_) return;
    const int numbers[4] = {};
    ReportFailure(owner_->HandleEvent(event, element, nullptr, numbers, 0));
}

void ContentDocument::InvalidateHighlight(bool draw) {
    MarkupElement* element = nullptr;
    if (area_highlighted_ && nav_element_ && nav_area_)
        element = nav_element_;
    else if (widget_highlight_)
        element = widget_element_ ? widget_element_ : highlight_target_;
    else if (highlight_target_)
        element = highlight_target_;
    DrawingDevice* device = GetDrawingDevice();
    Rect rect;
    if (!element || !device || !GetElementRect(element, rect)) return;
    // A widget's frame goes one pixel outside its box: a form control's
    // widget paints its whole box, over a frame drawn inside it.
    const int outside = widget_highlight_ && !area_highlighted_ ? 1 : 0;
    rect = {rect.x - outside, rect.y - outside, rect.width + 2 * outside, rect.height + 2 * outside};
    if (!draw) {
        device->InvalidateRect(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // A BUTTON shows its own look, a selected text its selection.
    if (IsHtmlElementOf(highlight_target_, kTagButton) || (!widget_highlight_ && !area_highlighted_)) return;
    device->InvertFrame({rect.x - device->GetScrollX(), rect.y - device->GetScrollY(), rect.width, rect.height}, 1);
}

namespace {

// The replaced child (an image) of a link that comes before any text that
// is not blank; null when text comes first.
MarkupElement* LeadingReplacedChild(MarkupElement* link) {
    const TreeNode* end = link->NextSkipChildren();
    for (TreeNode* node = link->Next(); node && node != end; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->IsTextNode()) {
            if (!element->IsWhitespaceText()) return nullptr;
        } else if (element->GetLayoutBox() && element->GetLayoutBox()->IsReplaced()) {
            return element;
        }
    }
    return nullptr;
}

}  // namespace

int ContentDocument::HighlightElement(MarkupElement* element, int send_event, int focus_widget,
                                      int scroll_into_view, int refresh) {
    (void)refresh;
    if (!element || (!element->GetLayoutBox() && !IsHtmlElementOf(element, kTagArea))) return 0;
    // The element the highlight leaves hears blur before this one focus.
    if (send_event) BlurHighlightFor(element);
    // The old highlight goes: its frame or its selection.
    InvalidateHighlight(false);
    ClearHighlightSelection();
    widget_highlight_ = 0;
    area_highlighted_ = 0;
    Remember(nav_area_, nullptr);
    Remember(widget_element_, nullptr);
    Remember(nav_element_, element);
    Remember(highlight_target_, element);
    int answer = 1;
    bool invalidate = true;
    bool hears_focus = true;
    if (IsHtmlElementOf(element, kTagArea)) {
        area_highlighted_ = 1;
        Remember(nav_area_, element);
        MarkupElement* map = element->ParentElement();
        while (map && !IsHtmlElementOf(map, kTagMap)) map = map->ParentElement();
        Remember(nav_element_, FindImageForMap(GetRootElement(), map));
    } else if (IsFocusControl(element)) {
        if (FormFieldObject* control = focus_widget ? element->GetFormFieldObject() : nullptr) {
            // The widget's focus moves the focus highlight here, taking the
            // old highlight away.
            Remember(highlight_target_, nullptr);
            control->SetFocus(send_event ? kFocusReasonHighlight : kFocusReasonNavigation);
            Remember(focus_highlight_, element);
            Remember(highlight_target_, element);
            Remember(nav_element_, element);
        }
        if (IsImageButton(element)) widget_highlight_ = 1;
        Remember(widget_element_, element);
        invalidate = IsImageButton(element);
        // A control's widget tells the page of its own focus.
        hears_focus = false;
    } else if (element->GetLayoutBox()->IsReplaced()) {
        Remember(widget_element_, element);
        widget_highlight_ = 1;
    } else if (!IsHtmlElementOf(element, kTagButton)) {
        SelectText(element);
        if (IsHtmlElementOf(element, kTagA)) {
            ShowLinkOf(element);
            if (MarkupElement* image = LeadingReplacedChild(element)) {
                Remember(widget_element_, image);
                widget_highlight_ = 1;
            }
        }
        // A link that shows only an image has no text to select: its
        // image frame shows it.
        answer = !link_selection_.IsEmpty() || widget_highlight_ ? 1 : 0;
        invalidate = widget_highlight_ != 0;
    }
    if (scroll_into_view) {
        MarkupElement* shown = area_highlighted_ && nav_element_ ? nav_element_ : element;
        (void)ScrollToElement(shown, ScrollAlign::kNearest);
    }
    if (invalidate) InvalidateHighlight(false);
    if (send_event && hears_focus && focus_heard_ != element) {
        Remember(focus_heard_, element);
        SendEvent(element, kEventFocus);
    }
    return answer;
}

void ContentDocument::BlurHighlightFor(MarkupElement* element) {
    MarkupElement* heard = focus_heard_;
    if (!heard || heard == element) return;
    Remember(focus_heard_, nullptr);
    SendEvent(heard, kEventBlur);
}

void ContentDocument::RefreshHighlight(int notify, int refresh) {
    // Form controls hear focus and blur from their widgets; without
    // notify the caller sends what is due.
    if (FormFieldObject* control = focus_highlight_ ? focus_highlight_->GetFormFieldObject() : nullptr) {
        // The keyboard goes back to the page's view; the widget's blur
        // finds the focus highlight already gone.
        Remember(focus_highlight_, nullptr);
        control->ReleaseFocus(notify ? kFocusReasonHighlight : kFocusReasonRelease);
        notify = 0;
    } else if (!focus_highlight_ && IsFocusControl(highlight_target_)) {
        notify = 0;
    }
    if (notify && focus_heard_) {
        BlurHighlightFor(nullptr);
        SendEvent(GetBodyElement(), kEventFocus);
    }
    Remember(focus_heard_, nullptr);
    InvalidateHighlight(false);
    Remember(focus_highlight_, nullptr);
    Remember(highlight_target_, nullptr);
    Remember(nav_element_, nullptr);
    Remember(nav_area_, nullptr);
    widget_highlight_ = 0;
    area_highlighted_ = 0;
    if (refresh) {
        Remember(widget_element_, nullptr);
        ClearHighlightSelection();
    }
    if (BrowserWindow* window = GetWindow()) window->ShowLinkInfo(nullptr, nullptr, 0, nullptr);
}

void ContentDocument::SelectText(MarkupElement* element) {
    // Whole words of every laid-out text node of the element.
    const TreeNode* end = element->NextSkipChildren();
    for (TreeNode* node = element; node && node != end; node = node->Next()) {
        auto* text = static_cast<MarkupElement*>(node);
        if (!text->IsTextNode() || !text->GetLayoutBox() || !text->TextLength()) continue;
        text->GetLayoutBox()->SetSelected(true);
        if (!link_selection_.start.element) link_selection_.start = {text, text->Text(), 0, 0, 0, false};
        link_selection_.end = {text, text->Text() + text->TextLength(), 0, -1, 0, false};
    }
    RepaintSelection();
}

void ContentDocument::MarkSelectedBoxes(bool selected) {
    MarkupElement* last = link_selection_.end.element;
    if (!last) return;
    for (TreeNode* node = link_selection_.start.element; node; node = node == last ? nullptr : node->Next()) {
        auto* text = static_cast<MarkupElement*>(node);
        if (text->IsTextNode() && text->GetLayoutBox()) text->GetLayoutBox()->SetSelected(selected);
    }
}

void ContentDocument::ClearHighlightSelection() {
    MarkupElement* last = link_selection_.end.element;
    if (!link_selection_.start.element || !last) return;
    RepaintSelection();
    MarkSelectedBoxes(false);
    link_selection_.start = {};
    link_selection_.end = {};
}

void ContentDocument::RepaintSelection() {
    DrawingDevice* device = GetDrawingDevice();
    MarkupElement* last = link_selection_.end.element;
    Rect rect;
    for (TreeNode* node = link_selection_.start.element; device && last && node;
         node = node == last ? nullptr : node->Next())
        if (GetElementRect(static_cast<MarkupElement*>(node), rect))
            device->InvalidateRect(rect.x, rect.y, rect.width, rect.height);
}

void ContentDocument::ShowLinkOf(MarkupElement* link) {
    UrlHandle url;
    link->ResolveWmlHref(url, owner_ ? owner_->GetWmlContext() : nullptr);
    if (url.IsEmpty()) return;
    ShowLinkInfo(url, link->GetAttrText(kAttrTitle, link->NamespaceIndex(), false, nullptr));
}

void ContentDocument::ShowAreaInfo(MarkupElement* area) {
    BrowserWindow* window = GetWindow();
    if (!window) return;
    const int space = area->NamespaceIndex();
    const char16_t* title = area->GetAttrText(kAttrTitle, space, false, nullptr);
    const bool has_title = title && *title;
    window->ShowLinkInfo(area->GetAttrText(kAttrAlt, space, false, nullptr), nullptr, has_title ? 1 : 0,
                         has_title ? title : nullptr);
}

int ContentDocument::HighlightForKeyboard(MarkupElement* element, int mode, int refresh) {
    if (!element) return 0;
    RefreshHighlight(mode != 1, refresh);
    if (IsFocusControl(element) && !IsImageButton(element)) {
        (void)ScrollToElement(element, ScrollAlign::kNearest);
        // Without the control's form field object there is no widget to
        // take the focus.
        FormFieldObject* control = element->GetFormFieldObject();
        if (!control) return 0;
        Remember(focus_highlight_, element);
        control->SetFocus(mode == 1 ? kFocusReasonNavigation : kFocusReasonHighlight);
        return 1;
    }
    if (IsHtmlElementOf(element, kTagA) || IsHtmlElementOf(element, kTagArea) || IsHtmlElementOf(element, kTagButton) ||
        IsImageButton(element)) {
        if (!HighlightElement(element, mode != 1, 0, 1, refresh)) return 0;
        Remember(focus_highlight_, element);
        if (IsHtmlElementOf(element, kTagArea)) ShowAreaInfo(element);
        return 1;
    }
    return 0;
}

int ContentDocument::MoveByTabIndex(bool forward) {
    ParserDriver* driver = Driver();
    MarkupElement* root = GetRootElement();
    if (!driver || !root) return 0;
    // An element counts as shown while it has a layout box.
    DocumentTree* tree = driver->GetDocumentTree();
    TabOrder order(tree, [](const MarkupElement* element) { return element->GetLayoutBox() != nullptr; });
    // In a deck the walk stays inside the card shown (a highlight left in
    // another card starts it afresh).
    MarkupElement* card = tree ? tree->WmlCurrentCard() : nullptr;
    MarkupElement* current = card && !card->IsAncestorOf(focus_highlight_) ? nullptr : focus_highlight_;
    return HighlightForKeyboard(order.Next(card ? card : root, current, forward), 0, 1);
}

}  // namespace velka
