// Events of a top-level document: the pointer over its view, which element
// holds its highlight, events dispatched to its elements, and what the
// elements' default actions ask of the document (following links, going
// back, reporting failures).

#include <algorithm>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/form_submission_port.h"
#include "doctree/services/layout_box_queries.h"
#include "documents/document/content_document.h"
#include "documents/document/script_environment.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"

namespace velka {

// Only a ContentDocument takes pointer input. If content_document_ is null or of another kind, the
// cast yields null and the event is dropped silently.
void TopLevelDocument::HandlePointer(PointerAction action, int x, int y, int modifiers) {
    if (auto* content = dynamic_cast<ContentDocument*>(content_document_))
        content->HandlePointer(action, x, y, modifiers);
}

// An active frame takes precedence even when its own document is null; there is no fallback to
// content_document_ in that case. Callers therefore have to test the result before using it.
DocumentBase* TopLevelDocument::KeyboardDocument() {
    if (active_frame_) return active_frame_->Document();
    return content_document_;
}

int TopLevelDocument::MoveHighlight(int first_type, int last_type, bool forward, bool link_mode) {
    DocumentBase* document = KeyboardDocument();
    return document ? document->MoveHighlight(first_type, last_type, forward, link_mode) : 0;
}

int TopLevelDocument::MoveByTabIndex(bool forward) {
    DocumentBase* document = KeyboardDocument();
    return document ? document->MoveByTabIndex(forward) : 0;
}

int TopLevelDocument::MoveToNextTextBlock(bool forward) {
    DocumentBase* document = KeyboardDocument();
    return document ? document->MoveToNextTextBlock(forward) : 0;
}

// With no document to ask, this answers kNotApplicable, unlike the movement methods above, which
// answer 0.
int TopLevelDocument::OpenHighlightedElement(int modifiers) {
    DocumentBase* document = KeyboardDocument();
    return document ? document->OpenHighlightedElement(modifiers) : kNotApplicable;
}

// Compares by identity with four separate records kept by the content document. Null is refused
// first, since it would otherwise match whichever of them is unset. The active frame's document is
// not consulted.
bool TopLevelDocument::IsHighlightElement(const MarkupElement* element) {
    const auto* content = dynamic_cast<const ContentDocument*>(content_document_);
    if (!content || !element) return false;
    return element == content->FocusHighlight() || element == content->HighlightTarget() ||
           element == content->GetHighlightedElement() || element == content->GetFocusedElement();
}

// Runs in two stages: the script environment first, if scripting is enabled, then the target
// element directly. A null target counts as success and does nothing. With a target, numbers must
// point to four readable ints.
int TopLevelDocument::HandleEvent(int event, MarkupElement* target, MarkupElement* related, const int numbers[4],
                                  int modifiers, unsigned key) {
    if (!target) return kStatusOk;
    if (script_environment_ && script_environment_->IsScriptingEnabled()) {
        // The page's listeners hear the event first; their dispatch then
        // performs the default action unless one of them prevents it.
        DomEventInfo script_event;
        script_event.type = event;
        script_event.target = target;
        script_event.related = related;
        // Keeps the low eight bits only, so 0x104 arrives as 0x04. The ElementEvent below gets the
        // same mask.
        script_event.modifiers = modifiers & 0xFF;
        script_event.detail = event == kEventClick ? 1 : 0;
        // The first two numbers double as the client coordinates, which is where HandleMouseEvent
        // puts x and y. Key events carry zeros here.
        script_event.client_x = numbers[0];
        script_event.client_y = numbers[1];
        script_event.key = key;
        for (int i = 0; i < 4; ++i) script_event.numbers[i] = numbers[i];
        const int handled = script_environment_->HandleEvent(script_event);
        // A queued event must stop here, or the direct dispatch below would perform the default
        // action a second time. Any other result, errors included, goes on to that dispatch.
        if (handled == kScriptEventQueued) return kStatusOk;
    }
    ElementEvent info;
    info.type = event;
    info.document = this;
    info.target = target;
    info.related = related;
    for (int i = 0; i < 4; ++i) info.numbers[i] = numbers[i];
    info.modifiers = modifiers & 0xFF;
    info.key = key;
    const int status = target->HandleEvent(info);
    // Only failures keep their value: a positive status such as 1 is returned as kStatusOk.
    return status < 0 ? status : kStatusOk;
}

int TopLevelDocument::OnFocus() {
    return SendDocumentEvent(kEventFocus);
}

int TopLevelDocument::OnBlur() {
    return SendDocumentEvent(kEventBlur);
}

// Sends the key to the given element or, if that is null, to the first non-null candidate in the
// list. The list order is the priority, with the body as last resort.
int TopLevelDocument::HandleKeyEvent(int event, MarkupElement* element, unsigned key, int modifiers) {
    auto* content = dynamic_cast<ContentDocument*>(content_document_);
    if (!content) return kNoKeyTarget;
    MarkupElement* target = element;
    for (MarkupElement* next : {content->HighlightTarget(), content->FocusHighlight(),
                                content->GetHighlightedElement(), content->HoverElement(),
                                content->GetBodyElement()}) {
        if (!target) target = next;
    }
    // Tested here because HandleEvent would report a null target as kStatusOk, hiding that nothing
    // received the key.
    if (!target) return kNoKeyTarget;
    const int numbers[4] = {};
    return HandleEvent(event, target, nullptr, numbers, modifiers, key);
}

int TopLevelDocument::HandleMouseEvent(int event, MarkupElement* target, MarkupElement* related, int x, int y,
                                       int modifiers) {
    const int numbers[4] = {x, y, 0, 0};
    return HandleEvent(event, target, related, numbers, modifiers);
}

int TopLevelDocument::FollowLink(const UrlHandle& url, const char16_t* target, int event_type, bool first_flag,
                                 bool second_flag, const char16_t* title) {
    return HandleLinkEvent(url, target, event_type, first_flag ? 1 : 0, second_flag ? 1 : 0, title);
}

bool TopLevelDocument::MayNavigate() {
    return holder_ && !holder_->Closing();
}

void TopLevelDocument::DropActivePointer() {
    if (auto* content = dynamic_cast<ContentDocument*>(content_document_)) content->SetActiveElement(nullptr);
}

// Clears out first, so an early failure leaves an empty handle and not an earlier address. The
// unnamed int is ignored.
int TopLevelDocument::GetSubmissionUrl(MarkupElement* form, MarkupElement* submitter, int, const int* numbers,
                                       UrlHandle& out) {
    out = UrlHandle();
    DocumentTree* tree = GetDocumentTree();
    if (!GlobalFormSubmission || !tree) return kStatusFailed;
    const UrlHandle& base = tree->BaseUrl() ? *tree->BaseUrl() : Url();
    // An image submitter sends where on it the click was.
    int x = numbers ? numbers[0] : 0;
    int y = numbers ? numbers[1] : 0;
    ElementRectangle box;
    // Makes the point relative to the border box and clamps it at zero. With the box at left 100,
    // top 50, a click at (130, 45) gives x = 30 and y = 0. Without a box, the numbers are passed
    // on unchanged.
    if (submitter && submitter->GetLayoutBox() && submitter->GetBoxRectangle(tree, BoxRectangleKind::kBorder, box)) {
        x = std::max(x - box.left, 0);
        y = std::max(y - box.top, 0);
    }
    return GlobalFormSubmission->BuildFormRequest(tree, form, submitter, x, y, base, Url(), out);
}

void TopLevelDocument::ResetForm(int form_number) {
    if (auto* content = dynamic_cast<ContentDocument*>(content_document_)) {
        const int status = content->ResetForm(form_number);
        // Only running out of memory is reported; other failures are dropped, as the method
        // returns nothing.
        if (status == kStatusOutOfMemory) ReportError(status);
    }
}

// Goes through HandleEvent, so scripts hear these events too, with no modifiers set.
int TopLevelDocument::DispatchEvent(MarkupElement* element, int event_type, MarkupElement* related,
                                    const int numbers[4]) {
    return HandleEvent(event_type, element, related, numbers, 0);
}

WmlContext* TopLevelDocument::GetWmlContext() {
    return holder_ ? holder_->GetWmlContext() : nullptr;
}

bool TopLevelDocument::IsWmlDocument() {
    DocumentTree* tree = GetDocumentTree();
    return tree && tree->IsWml();
}

void TopLevelDocument::GoBack() {
    if (BrowserWindow* window = DocumentBase::GetWindow()) window->GoBack();
}

// Without a window the status is lost. The window's own result is discarded, so a failed report is
// not reported in turn.
void TopLevelDocument::ReportError(int status) {
    if (BrowserWindow* window = DocumentBase::GetWindow()) (void)window->ReportError(status);
}

// Uses the same scripting test as HandleEvent, so listeners count only while they could be called.
// The last argument is ignored.
bool TopLevelDocument::HasEventHandler(MarkupElement* node, int event_type, int) {
    if (!script_environment_ || !script_environment_->IsScriptingEnabled()) return false;
    return script_environment_->HasEventHandler(node, event_type);
}

int TopLevelDocument::GetNodeObject(MarkupElement*) {
    // No script environment yet.
    return kStatusFailed;
}

}  // namespace velka
