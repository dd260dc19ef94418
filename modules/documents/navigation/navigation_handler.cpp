#include "documents/navigation/navigation_handler.h"

#include <new>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/content_document.h"
#include "documents/document/image_maps.h"
#include "documents/document/scroll_actions.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/window_history_entry.h"
#include "documents/navigation/navigation_rects.h"
#include "documents/window/browser_window.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/scrollable_container.h"
#include "platform/input/action_names.h"
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The focus reason of the user's own moves: the control that gives up the
// keyboard hears blur.
constexpr int kFocusReasonUserMove = 2;

bool IsVertical(int direction) { return direction == kNavigateUp || direction == kNavigateDown; }

// INPUT, SELECT, KEYGEN and TEXTAREA.
bool IsFieldControl(const MarkupElement* element) {
    return element->IsHtmlType(kTagInput) || element->IsHtmlType(kTagSelect) || element->IsHtmlType(kTagKeygen) ||
           element->IsHtmlType(kTagTextarea);
}

// Controls that the action key uses rather than opens (check boxes, radio
// buttons, the buttons of INPUT and file fields): the page's own action
// does it. Text fields, password fields, lists and text areas take the
// keyboard instead.
bool IsUsedByAction(const MarkupElement* element) {
    if (!element->IsHtmlType(kTagInput)) return false;
    switch (element->GetInputType()) {
        case kInputCheckbox:
        case kInputRadio:
        case kInputSubmit:
        case kInputReset:
        case kInputButton:
        case kInputPushbutton:
        case kInputFile: return true;
        default: return false;
    }
}

}  // namespace

NavigationHandler::NavigationHandler(BrowserWindow* window) : window_(window) {}

NavigationHandler::~NavigationHandler() = default;

int NavigationHandler::Init() { return UpdateEngine() ? kStatusOk : kStatusOutOfMemory; }

bool NavigationHandler::UpdateEngine() {
    const bool list = window_->Handheld() != 0;
    if (engine_ && list == list_mode_) return true;
    try {
        if (list)
            engine_ = std::make_unique<ListEngine>();
        else
            engine_ = std::make_unique<GeometricEngine>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    list_mode_ = list;
    horizontal_step_ = vertical_step_ = IntegerPrefOrDefault(list ? kPrefScrollStepHandheld : kPrefScrollStep);
    needs_sync_ = true;
    return true;
}

TopLevelDocument* NavigationHandler::WindowDocument() const {
    return window_->Holder() ? window_->Holder()->GetCurrentTopLevelDocument() : nullptr;
}

WindowHistoryEntry* NavigationHandler::Entry() const {
    return window_->Holder() ? window_->Holder()->CurrentEntry() : nullptr;
}

ContentDocument* NavigationHandler::ContentOf(TopLevelDocument* document) {
    DocumentBase* content = document ? document->GetContentDocument() : nullptr;
    return content && content->GetKind() == DocumentBase::kKindContent ? static_cast<ContentDocument*>(content)
                                                                       : nullptr;
}

MarkupElement* NavigationHandler::GetCurrentElement() const {
    const int position = store_.CurrentPosition();
    return position >= 0 ? store_.CurrentEntry()->candidates[position].element : nullptr;
}

TopLevelDocument* NavigationHandler::GetCurrentDocument() const {
    const FrameEntry* entry = store_.CurrentEntry();
    return entry ? entry->document : nullptr;
}

int NavigationHandler::EnsureSynced() {
    TopLevelDocument* document = WindowDocument();
    if (document != document_) {
        document_ = document;
        needs_sync_ = true;
    }
    if (!document) return -1;
    if (document->IsLayoutPending()) {
        needs_sync_ = true;
        retry_pending_ = true;
        return -1;
    }
    if (!document->NavigationStarted()) {
        // A page navigated for the first time starts from its view.
        document->SetNavigationStarted(1);
        if (WindowHistoryEntry* entry = Entry()) entry->SetSavedCandidate(0, 0);
    }
    const int status = store_.Rebuild(document, needs_sync_, false);
    if (status < 0) {
        (void)window_->ReportError(status);
        return status;
    }
    if (needs_sync_) RestorePosition();
    needs_sync_ = false;
    return 0;
}

void NavigationHandler::RestorePosition() {
    WindowHistoryEntry* entry = Entry();
    const FrameEntry* frame = entry ? store_.Frame(entry->SavedFrameNumber()) : nullptr;
    if (!frame) {
        // A saved position that no longer exists is dropped.
        store_.SetCurrent(0, 0);
        return;
    }
    const int index = entry->SavedCandidateIndex();
    store_.SetCurrent(entry->SavedFrameNumber(), index > 0 && frame->FindIndex(index) >= 0 ? index : 0);
}

void NavigationHandler::SavePosition() {
    if (WindowHistoryEntry* entry = Entry()) entry->SetSavedCandidate(store_.CurrentIndex(), store_.CurrentFrame());
}

int NavigationHandler::Move(int direction) {
    scrolled_this_move_ = false;
    if (!UpdateEngine()) return 0;
    if (!WindowDocument()) {
        // A page still to come answers the key once it is laid out; a
        // document that is no page (nothing to highlight) only scrolls.
        if (!window_->GetCurrentDocument() && window_->WindowState() != BrowserWindow::kNotLoading) {
            pending_direction_ = direction;
            return -1;
        }
        return ScrollInDirection(direction, window_->GetCurrentDocument());
    }
    if (int status = EnsureSynced(); status < 0) {
        if (status == -1) pending_direction_ = direction;
        return status == kStatusOutOfMemory ? 0 : -1;
    }
    retry_pending_ = false;
    if (list_mode_ && store_.IsFrameset()) FollowActiveFrame();
    const int from_frame = store_.CurrentFrame();
    const int from_index = store_.CurrentIndex();
    if (list_mode_) {
        if (IsVertical(direction)) {
            MarkupElement* before = GetCurrentElement();
            const int moved = ScrollAndRefind(direction == kNavigateUp);
            ReportChange(before);
            SendHoverEvents(from_frame, from_index);
            return moved;
        }
        // Right and left step through the reading order.
        direction = direction == kNavigateRight ? kNavigateDown : kNavigateUp;
    }
    MarkupElement* before = GetCurrentElement();
    const int moved = MoveTo(direction);
    if (GetCurrentElement() && !IsHighlightVisible()) {
        // Scrolled away: the next move starts from the view.
        Hide();
        store_.SetCurrent(store_.CurrentFrame(), 0);
        SavePosition();
    }
    ReportChange(before);
    SendHoverEvents(from_frame, from_index);
    return moved;
}

int NavigationHandler::MoveWithFilter(ElementFilter::Kind kind, int direction) {
    SetFilter(kind, false);
    return Move(direction);
}

void NavigationHandler::SetFilter(ElementFilter::Kind kind, bool apply) {
    filter_ = kind;
    if (!apply || EnsureSynced() < 0) return;
    const int position = store_.CurrentPosition();
    if (position >= 0 && !GetFilter().Matches(store_.CurrentEntry()->candidates[position])) {
        Hide();
        scrolled_this_move_ = false;
        (void)MoveTo(kNavigateDown);
    }
}

int NavigationHandler::MoveTo(int direction) {
    NavigationResult result;
    if (!FindNext(result, direction)) return scrolled_this_move_ ? 1 : 0;
    if (!result.element) {
        // A frame as a whole: its first candidate in the direction, seen
        // from its edge; a frame without one becomes current, so that the
        // next moves scroll it.
        Hide();
        store_.SetCurrent(result.frame, 0);
        SavePosition();
        FollowFrame(result.frame);
        if (!Search(result, direction, true, nullptr) || !result.element) return 1;
    }
    Show(result, true);
    return 1;
}

bool NavigationHandler::Search(NavigationResult& result, int direction, bool from_current_frame,
                               const StartPoint* start) {
    if (engine_->Find(store_, direction, result, GetFilter(), from_current_frame, start, true) < 0) return false;
    return result.Found();
}

bool NavigationHandler::FindNext(NavigationResult& result, int direction) {
    const bool has_frame = store_.CurrentFrame() != 0;
    const bool found = Search(result, direction, has_frame, nullptr);
    // A scrollable area is paged through before the highlight leaves it.
    if (PageArea(result, direction)) return true;
    if (found) return true;
    TopLevelDocument* document = has_frame ? GetCurrentDocument() : WindowDocument();
    if (ScrollInDirection(direction, document)) {
        if (store_.Rebuild(WindowDocument(), false, false) < 0) return false;
        return Search(result, direction, has_frame, nullptr);
    }
    // The current frame cannot scroll on: the other frames, then the page
    // around the frame.
    if (has_frame && Search(result, direction, false, nullptr)) return true;
    if (document != WindowDocument() && ScrollInDirection(direction, WindowDocument())) {
        if (store_.Rebuild(WindowDocument(), false, false) < 0) return false;
        return Search(result, direction, false, nullptr);
    }
    return false;
}

bool NavigationHandler::PageArea(NavigationResult& result, int direction) {
    const FrameEntry* frame = store_.CurrentEntry();
    const int position = store_.CurrentPosition();
    if (!frame || position < 0) return false;
    const LinkCandidate& current = frame->candidates[position];
    int area = current.IsScrollable() ? position : current.container;
    if (area == LinkCandidate::kNoContainer) return false;
    if (result.candidate && result.document == frame->document) {
        const int found = static_cast<int>(result.candidate - frame->candidates.data());
        if (found == area || frame->AreaHolds(area, found)) return false;
    }
    // The innermost area that can still move in the direction.
    while (area != LinkCandidate::kNoContainer && !ScrollArea(frame->candidates[area].element, direction))
        area = frame->candidates[area].container;
    if (area == LinkCandidate::kNoContainer) return false;
    // What the area shows now in the direction, else the area itself.
    const int number = store_.CurrentFrame();
    NavigationResult inside;
    if (Search(inside, direction, true, nullptr) && inside.candidate && inside.document == frame->document &&
        frame->AreaHolds(area, static_cast<int>(inside.candidate - frame->candidates.data()))) {
        result = inside;
        return true;
    }
    store_.CopyCandidate(number, area, result);
    return true;
}

bool NavigationHandler::ScrollArea(MarkupElement* element, int direction) {
    LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
    ScrollableContainer* container = box ? box->GetScrollableContainer() : nullptr;
    if (!container) return false;
    int action = kActionPageDown;
    switch (direction) {
        case kNavigateRight: action = kActionPageRight; break;
        case kNavigateUp: action = kActionPageUp; break;
        case kNavigateLeft: action = kActionPageLeft; break;
        default: break;
    }
    const int x = container->GetScrollX();
    const int y = container->GetScrollY();
    (void)container->HandleAction(action, 1);
    return container->GetScrollX() != x || container->GetScrollY() != y;
}

int NavigationHandler::ScrollInDirection(int direction, DocumentBase* document) {
    if (scrolled_this_move_) return 1;
    if (!document) return 0;
    int horizontal = 0;
    int vertical = 0;
    switch (direction) {
        case kNavigateRight: horizontal = horizontal_step_; break;
        case kNavigateLeft: horizontal = -horizontal_step_; break;
        case kNavigateUp: vertical = -vertical_step_; break;
        default: vertical = vertical_step_; break;
    }
    if (!ScrollByViewPercent(document, horizontal, vertical)) return 0;
    scrolled_this_move_ = true;
    return 1;
}

int NavigationHandler::ScrollAndRefind(bool up) {
    MarkupElement* before = GetCurrentElement();
    TopLevelDocument* document = store_.CurrentFrame() ? GetCurrentDocument() : WindowDocument();
    const int direction = up ? kNavigateUp : kNavigateDown;
    NavigationResult result;
    if (ScrollInDirection(direction, document)) {
        if (store_.Rebuild(WindowDocument(), false, false) < 0) return 0;
        if (!before || !IsHighlightVisible()) {
            // The highlight follows to the first (last) candidate shown.
            Hide();
            store_.SetCurrent(0, 0);
            if (Search(result, direction, false, nullptr) && result.element)
                Show(result, false);
            else
                SavePosition();
        }
        return 1;
    }
    // At the page's end the highlight goes to the last (first) candidate
    // shown.
    Hide();
    store_.SetCurrent(0, 0);
    if (Search(result, up ? kNavigateDown : kNavigateUp, false, nullptr) && result.element)
        Show(result, false);
    else
        SavePosition();
    return GetCurrentElement() != before ? 1 : 0;
}

void NavigationHandler::Show(const NavigationResult& result, bool scroll_into_view) {
    ContentDocument* content = ContentOf(result.document);
    if (shown_document_ && shown_document_ != result.document) Hide();
    ReleaseControlFocus();
    store_.SetCurrent(result.frame, result.index);
    SavePosition();
    FollowFrame(result.frame);
    pending_focus_ = false;
    if (!content) return;
    shown_document_ = result.document;
    // The element the user moves away from hears blur first.
    content->BlurHighlightFor(result.element);
    // Highlighting takes the old highlight of the page away; one the user
    // moved to in tab order goes first.
    if (content->FocusHighlight() && content->FocusHighlight() != result.element) content->RefreshHighlight(0, 1);
    const LinkCandidate* candidate = result.candidate;
    if (candidate && candidate->IsScrollable()) {
        // A scrollable area is framed as a whole.
        (void)content->HighlightElement(result.element, 0, 0, 0, 1);
        content->ClearHighlightSelection();
        content->SetWidgetHighlight(result.element);
    } else if (candidate && candidate->IsFormControl()) {
        FocusElement(content, result.element);
    } else {
        (void)content->HighlightElement(result.element, 1, 0, 0, 1);
    }
    // The element's rectangle is known: no walk of the page to find it.
    const Rect& rect = result.element_rect;
    if (scroll_into_view) (void)content->ScrollToRect(rect.x, rect.y, rect.width, rect.height, true, ScrollAlign::kNearest);
}

void NavigationHandler::FocusElement(ContentDocument* content, MarkupElement* element) {
    (void)content->HighlightElement(element, 0, 0, 0, 1);
    content->ClearHighlightSelection();
    if (element->IsHtmlType(kTagButton) || (element->IsHtmlType(kTagInput) && element->GetInputType() == kInputImage)) {
        (void)content->HighlightForKeyboard(element, 0, 1);
        return;
    }
    if (!IsFieldControl(element)) return;
    // The control is framed; the keyboard stays with the page, so that the
    // next key moves on, until the action key opens or uses it.
    content->SetHighlightTarget(element);
    pending_focus_ = !IsUsedByAction(element);
    content->SetWidgetHighlight(element);
}

int NavigationHandler::CommitPendingFocus() {
    if (!pending_focus_ || EnsureSynced() < 0) return 0;
    MarkupElement* element = GetCurrentElement();
    ContentDocument* content = ContentOf(GetCurrentDocument());
    if (!pending_focus_ || !element || !content || !IsFieldControl(element) || IsUsedByAction(element) ||
        !element->GetFormFieldObject())
        return 0;
    pending_focus_ = false;
    if (!content->HighlightForKeyboard(element, 0, 1)) return 0;
    content->SetHighlightTarget(element);
    // The control opens as it would on its own key: a drop-down list
    // shows its options.
    if (GlobalInputRouter)
        (void)GlobalInputRouter->InvokeAction(kActionShowDropdown, 0, nullptr, nullptr, nullptr, 0, kInputProgram);
    return 1;
}

void NavigationHandler::ReleaseControlFocus() {
    TopLevelDocument* document = shown_document_;
    FocusTarget* page = window_->GetFocusTarget();
    if (document && document->FocusedFormObject() && page) page->SetFocus(kFocusReasonUserMove);
}

namespace {

// The element a pointer over the candidate's element would be over: its
// innermost first child that is no text.
MarkupElement* PointedElement(MarkupElement* element) {
    for (MarkupElement* child = element ? element->FirstChildElement() : nullptr; child && !child->IsTextNode();
         child = child->FirstChildElement())
        element = child;
    return element;
}

// The related element of a pointer event on the target: for an element of
// an image map, the image that uses the map (where the event's walk goes
// on from the MAP), null when that image lies in the map itself; for any
// other, the element the pointer came from or goes to.
MarkupElement* RelatedFor(MarkupElement* target, MarkupElement* other, TopLevelDocument* document) {
    MarkupElement* map = target;
    while (map && !map->IsHtmlType(kTagMap)) map = map->ParentElement();
    if (!map) return other;
    DocumentTree* tree = document->GetDocumentTree();
    MarkupElement* image = tree ? FindImageForMap(tree->GetRootElement(), map) : nullptr;
    for (MarkupElement* up = image; up; up = up->ParentElement())
        if (up == map) return nullptr;
    return image;
}

}  // namespace

void NavigationHandler::SendHoverEvents(int from_frame, int from_index) {
    const FrameEntry* old_frame = store_.Frame(from_frame);
    const int old_position = old_frame && from_index > 0 ? old_frame->FindIndex(from_index) : -1;
    const FrameEntry* frame = store_.CurrentEntry();
    const int position = store_.CurrentPosition();
    if (old_frame == frame && old_position == position) return;
    MarkupElement* left = old_position >= 0 ? PointedElement(old_frame->candidates[old_position].element) : nullptr;
    MarkupElement* entered = position >= 0 ? PointedElement(frame->candidates[position].element) : nullptr;
    // The pointer stands at the highlighted rectangle's corner.
    int status = kStatusOk;
    if (left) {
        const Rect rect = old_frame->CandidateRect(old_position);
        MarkupElement* related = RelatedFor(left, entered, old_frame->document);
        status = old_frame->document->HandleMouseEvent(kEventMouseOut, left, related, rect.x, rect.y, 0);
    }
    if (entered && status != kStatusOutOfMemory) {
        const Rect rect = frame->CandidateRect(position);
        status = frame->document->HandleMouseEvent(kEventMouseMove, entered, RelatedFor(entered, nullptr, frame->document),
                                                   rect.x, rect.y, 0);
        if (status != kStatusOutOfMemory)
            status = frame->document->HandleMouseEvent(kEventMouseOver, entered, RelatedFor(entered, left, frame->document),
                                                       rect.x, rect.y, 0);
    }
    if (status == kStatusOutOfMemory) (void)window_->ReportError(status);
}

void NavigationHandler::ReportChange(const MarkupElement* before) {
    MarkupElement* now = GetCurrentElement();
    if (now != before) window_->ReportHighlight(now != nullptr);
}

void NavigationHandler::Hide() {
    ReleaseControlFocus();
    if (ContentDocument* content = ContentOf(shown_document_)) {
        // The user moved the highlight away: what heard focus hears blur.
        content->BlurHighlightFor(nullptr);
        content->RefreshHighlight(0, 1);
    }
    shown_document_ = nullptr;
    pending_focus_ = false;
}

bool NavigationHandler::IsHighlightVisible() const {
    const FrameEntry* frame = store_.CurrentEntry();
    const int position = store_.CurrentPosition();
    if (!frame || position < 0) return false;
    const Rect placed = MoveRect(frame->CandidateRect(position), frame->ContentX(), frame->ContentY());
    return RectsTouchOrOverlap(placed, frame->ViewRect());
}

void NavigationHandler::FollowActiveFrame() {
    FrameNode* active = WindowDocument()->ActiveFrame();
    const int number = active ? store_.FrameNumberOf(active->TopDocument()) : 0;
    if (number == 0 || number == store_.CurrentFrame()) return;
    // The user chose another frame: the highlight starts there afresh.
    Hide();
    store_.SetCurrent(number, 0);
    SavePosition();
}

void NavigationHandler::FollowFrame(int frame) {
    const FrameEntry* entry = store_.Frame(frame);
    TopLevelDocument* top = WindowDocument();
    if (entry && top) top->SetKeyboardFrame(entry->document == top ? nullptr : entry->node);
}

int NavigationHandler::HighlightCurrent(bool scroll) {
    needs_sync_ = true;
    if (!UpdateEngine() || EnsureSynced() < 0) return -1;
    retry_pending_ = false;
    const FrameEntry* frame = store_.CurrentEntry();
    const int position = store_.CurrentPosition();
    if (!frame || position < 0) return 0;
    NavigationResult result;
    store_.CopyCandidate(store_.CurrentFrame(), position, result);
    Show(result, scroll);
    return 0;
}

void NavigationHandler::RetryPendingHighlight() {
    const int direction = pending_direction_;
    pending_direction_ = -1;
    // A key pressed while the page was laid out is answered now.
    if (direction >= 0)
        (void)Move(direction);
    else if (retry_pending_)
        (void)HighlightCurrent(true);
}

void NavigationHandler::OnDocumentGone(const DocumentBase* document) {
    if (document == shown_document_) shown_document_ = nullptr;
    if (document == document_) document_ = nullptr;
    store_.Forget(document);
    needs_sync_ = true;
}

}  // namespace velka
