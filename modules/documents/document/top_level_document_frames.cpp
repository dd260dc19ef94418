// The frames of a top-level document: the frameset root built from the
// FRAMESET markup, its geometry in the frames modes, the frameset's
// background and 3D borders, the active frame, targets and the history
// and loading methods that reach every frame.

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/window_history_entry.h"
#include "documents/window/browser_window.h"
#include "layout/rect.h"
#include "platform/graphics/color_value.h"
#include "render/device/drawing_device.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Widget colour kinds of the frameset's face and borders.
constexpr int kColorFace = 0;
constexpr int kColorHighlight = 1;
constexpr int kColorShadow = 2;
constexpr ColorValue kBlack = MakeRgb(0, 0, 0);

// The bit marks the value as a system colour kind rather than RGB parts, so kColorShadow gives
// kSystemColorBit | 2, while kBlack is a plain RGB value.
ColorValue WidgetColor(int kind) { return kSystemColorBit | kind; }

// A node with children only divides its area, so just a leaf with a document counts.
bool ShowsDocument(const FrameNode* node) { return !node->FirstChildNode() && node->Document(); }

// The frames that show documents, in tree order, frames of frameset
// documents counted through.
void CollectShowingFrames(FrameNode* top, std::vector<FrameNode*>& order) {
    // A leaf whose document has a frameset of its own is replaced in the order by that document's
    // frames, through the recursive call. A leaf without a document adds nothing.
    for (FrameNode* node = top; node; node = node->NextInTree(top)) {
        if (node->FirstChildNode()) continue;
        TopLevelDocument* document = node->TopDocument();
        if (document && document->FramesetRoot())
            CollectShowingFrames(document->FramesetRoot(), order);
        else if (node->Document())
            order.push_back(node);
    }
}

// The frame after (before) `from` among them, wrapping around; the first
// (last) when `from` is none of them.
FrameNode* NextShowingFrame(FrameNode* root, FrameNode* from, bool forward) {
    std::vector<FrameNode*> order;
    try {
        CollectShowingFrames(root, order);
    } catch (const std::bad_alloc&) {
        // Running out of memory gives the same null as having no frames, and MoveActiveFrame then
        // leaves the active frame as it was.
        return nullptr;
    }
    if (order.empty()) return nullptr;
    const auto found = std::find(order.begin(), order.end(), from);
    if (found == order.end()) return forward ? order.front() : order.back();
    const std::size_t index = static_cast<std::size_t>(found - order.begin());
    // Adding size - 1 steps back one place without letting the unsigned index fall below zero:
    // with three frames, going back from index 0 gives (0 + 2) % 3 = 2, the last one.
    return order[(index + (forward ? 1 : order.size() - 1)) % order.size()];
}

}  // namespace

// Builds the frameset tree at most once. An existing root, a content document, a missing driver or
// a document being destroyed makes the call do nothing and return 0, so a caller can't tell from 0
// alone that frames exist.
int TopLevelDocument::CreateFrameset() {
    if (frameset_root_ || content_document_ || !driver_ || destroying_) return 0;
    MarkupElement* frameset = driver_->FindElementOfType(kTagFrameset);
    DocumentTree* tree = GetDocumentTree();
    if (!frameset || !tree || !tree->IsOutsideParsePoint(frameset)) return 0;
    // A window's own document numbers the window's frames afresh.
    if (!GetParentDocument()) frame_counter_ = FrameCounter();
    auto* root = new (std::nothrow) FrameNode(0, this, false);
    if (!root) return kStatusOutOfMemory;
    // The root is bound before frameset_root_ points to it, so a failure here can delete it
    // without leaving a stale member behind.
    if (root->BindElement(frameset, FrameSizeType::kPixels, 0, nullptr) < 0) {
        delete root;
        return kStatusOutOfMemory;
    }
    // From here the document owns the root. The failure returns below leave it in place, to be
    // deleted by DeleteFrames.
    frameset_root_ = root;
    PlaceFramesetRoot();
    int status = root->BuildFrameset(frameset, WindowFrameCounter(), frames_mode_, 0);
    // Only running out of memory ends the work here; with any other status the frames that were
    // built are still loaded and laid out.
    if (status == kStatusOutOfMemory) return status;
    VELKA_RETURN_IF_FAILED(root->LoadFrames(true, frames_mode_));
    VELKA_RETURN_IF_FAILED(root->SetShown(shown_ != 0));
    LayoutFrames();
    InvalidateView();
    return 0;
}

// Returns 0 both when the conditions for frames aren't met and when CreateFrameset finds nothing
// to build, so 0 means no failure, not that a frameset exists.
int TopLevelDocument::CheckFrameset() {
    if (!driver_ || driver_->GetLoadState() != 2 || !IntegerPrefOrDefault(kPrefFrames) || IsImageDocument())
        return 0;
    return CreateFrameset();
}

void TopLevelDocument::DropFrameContent() {
    DeleteContentDocument();
    DeleteFrames();
}

// A document inside a frame takes its numbers from the window's current top-level document, so
// frames at different depths draw on one series of ids and share one node limit. The result is a
// reference because callers advance the counter in place. Without a window, holder or top document
// the document's own counter serves.
FrameCounter& TopLevelDocument::WindowFrameCounter() {
    BrowserWindow* window = GetParentDocument() ? DocumentBase::GetWindow() : nullptr;
    TopLevelDocument* top = window && window->Holder() ? window->Holder()->GetCurrentTopLevelDocument() : nullptr;
    return top ? top->frame_counter_ : frame_counter_;
}

// The members are cleared before the nodes are deleted, so code that reaches this document while a
// node is being destroyed finds no roots and no active frame instead of half-deleted ones.
void TopLevelDocument::DeleteFrames() {
    FrameNode* roots[] = {frameset_root_, inline_frame_root_};
    frameset_root_ = nullptr;
    inline_frame_root_ = nullptr;
    active_frame_ = nullptr;
    for (FrameNode* root : roots) delete root;
}

// Inline frames.

FrameNode* TopLevelDocument::FindInlineFrame(const MarkupElement* element) const {
    // The element refers to its node by a number in kAttrFrameKey, which is compared with the
    // node's Id(). Only direct children of the inline root are searched, since SizeInlineFrame
    // appends each inline frame there.
    if (!inline_frame_root_ || !element || !element->HasAttr(kAttrFrameKey, element->NamespaceIndex())) return nullptr;
    const auto key = static_cast<int>(element->GetAttr(kAttrFrameKey, kValueNumber, -1, element->NamespaceIndex()));
    for (FrameNode* node = inline_frame_root_->FirstChildNode(); node; node = node->NextSiblingNode())
        if (node->Id() == key) return node;
    return nullptr;
}

// Resizes the element's frame or creates it on first use. It also returns 0 when the frame isn't
// admitted or the node limit is reached, so callers that need the node must look it up with
// FindInlineFrame afterwards.
int TopLevelDocument::SizeInlineFrame(MarkupElement* frame, int width, int height) {
    if (destroying_ || !frame || !AdmitsInlineFrame(frame)) return 0;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (FrameNode* node = FindInlineFrame(frame)) {
        // Geometry is applied only when the size differs, and the position is kept, because
        // PlaceInlineFrame sets it when the element is painted.
        if (node->Width() != width || node->Height() != height) {
            node->SetRect(node->X(), node->Y(), width, height);
            node->ApplyGeometry();
        }
        return 0;
    }
    FrameCounter& counter = WindowFrameCounter();
    if (counter.nodes >= FrameCounter::kMaxNodes) return 0;
    if (!inline_frame_root_) {
        inline_frame_root_ = new (std::nothrow) FrameNode(0, this, true);
        if (!inline_frame_root_) return kStatusOutOfMemory;
    }
    auto* node = new (std::nothrow) FrameNode(counter.next_id, this, true);
    if (!node) return kStatusOutOfMemory;
    // The number is used up before the steps that can fail, so a frame abandoned below doesn't
    // pass its id on to the next one.
    ++counter.next_id;
    ++counter.nodes;
    node->AppendTo(&inline_frame_root_->Children());
    // Off the view until its element is painted.
    if (node->BindElement(frame, FrameSizeType::kPixels, width, nullptr) < 0 ||
        node->CreateDocumentHolder(frame, frames_mode_) < 0) {
        delete node;
        return kStatusOutOfMemory;
    }
    // A 300 by 150 frame starts at (-300, -150), so its lower right corner just touches the origin
    // and none of it lies in the view. PlaceInlineFrame later moves it to its place.
    node->SetRect(-width, -height, width, height);
    int status = node->LoadFrames(true, frames_mode_);
    // Only running out of memory discards the node. After any other load status the frame stays
    // and still follows the document's shown state.
    if (status == kStatusOutOfMemory) {
        delete node;
        return status;
    }
    return node->SetShown(shown_ != 0);
}

void TopLevelDocument::PlaceInlineFrame(MarkupElement* frame, DrawingDevice* device, const PlatformRect& area) {
    FrameNode* node = FindInlineFrame(frame);
    // Painting on any device other than the document's own must not move the frame's view, so such
    // a call ends here.
    if (!node || device != GetDrawingDevice()) return;
    // The node's place is in the page (screen pixels); its view lies there
    // less the page's scroll position.
    const PlatformPoint shown = device->DocumentToScreen(area.x, area.y);
    // With the element at screen x 40 and the page scrolled by 100 screen pixels, the node's x
    // becomes 140. That sum stays the same as the page scrolls, so the comparison below can skip
    // repaints that change nothing.
    const int x = shown.x + device->ToScreenLength(device->GetScrollX());
    const int y = shown.y + device->ToScreenLength(device->GetScrollY());
    const int width = device->ToScreenLength(area.width);
    const int height = device->ToScreenLength(area.height);
    if (node->X() == x && node->Y() == y && node->Width() == width && node->Height() == height) return;
    node->SetRect(x, y, width, height);
    node->ApplyGeometry();
}

void TopLevelDocument::ShowInlineFrame(MarkupElement* frame, bool shown) {
    FrameNode* node = FindInlineFrame(frame);
    DrawingDevice* device = node ? node->Device() : nullptr;
    ViewWindow* view = device ? device->GetViewWindow() : nullptr;
    // A frame can't be visible while its document is hidden, whatever the caller asks. The device
    // is called only if the view's state really changes.
    shown = shown && shown_;
    if (view && (view->IsVisible() != 0) != shown) device->Show(shown, false, 0, 0, nullptr);
}

// Unlike SizeInlineFrame, this reports a refused frame as -1, which InlineFrameNamed relies on to
// give up.
int TopLevelDocument::GetOrCreateInlineFrame(MarkupElement* element, int width, int height) {
    if (!element || !AdmitsInlineFrame(element)) return -1;
    return SizeInlineFrame(element, width, height);
}

void TopLevelDocument::ForgetFrame(FrameNode* node) {
    // Keeps active_frame_ from pointing to a node that is going away.
    if (active_frame_ == node) active_frame_ = nullptr;
}

int TopLevelDocument::OnFramesLoaded() {
    // Load events wait for both the document's own load and its frames; if either is still open, a
    // later call has to fire them.
    if (!load_finished_ || !IsLoaded(1)) return 0;
    return FireLoadEvents(true);
}

// The id may belong to either tree. A frameset node handles the event itself, while an inline
// frame may be the last thing the page's own load was waiting for. The layout check comes last,
// for both kinds.
void TopLevelDocument::FrameDocumentLoaded(int frame_id) {
    FrameNode* node = frameset_root_ ? frameset_root_->FindNode(frame_id) : nullptr;
    if (node) ReportError(node->OnLoaded());
    // The page's load completes once its inline frames have loaded.
    if (inline_frame_root_ && inline_frame_root_->FindNode(frame_id) && load_finished_ && IsLoaded(1))
        ReportError(FireLoadEvents(true));
    FrameDocumentSized();
}

void TopLevelDocument::FrameDocumentSized() {
    // In kFramesExpanded the leaves are sized from their documents, so a document whose size
    // changed needs a new layout. In kFramesNormal that work is skipped.
    if (frameset_root_ && frames_mode_ != FrameNode::kFramesNormal) LayoutFrames();
}

int TopLevelDocument::FindFrameByName(const char16_t* name) {
    // The inline frames are searched only when there is no frameset; the two trees aren't
    // combined. The answer is an id, or -1 for none.
    FrameNode* root = frameset_root_ ? frameset_root_ : inline_frame_root_;
    return root ? root->FindFrameByName(name) : -1;
}

// Searches the markup rather than the nodes, so a target can name an IFRAME that has no node yet.
// Such a frame is created here with the default size. The first element with the name decides: if
// its frame can't be made, later elements of the same name aren't tried.
FrameNode* TopLevelDocument::InlineFrameNamed(const char16_t* name) {
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    if (!root || frameset_root_ || !name || !*name) return nullptr;
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!element->IsHtmlType(kTagIframe)) continue;
        const char16_t* own = FrameNode::GetFrameName(element);
        if (!own || std::u16string_view(own) != name) continue;
        if (FrameNode* frame = FindInlineFrame(element)) return frame;
        if (GetOrCreateInlineFrame(element, kInlineFrameWidth, kInlineFrameHeight) < 0) return nullptr;
        // A second lookup is needed because creation can return 0 without having made a node, as
        // at the node limit.
        return FindInlineFrame(element);
    }
    return nullptr;
}

void TopLevelDocument::PlaceFramesetRoot() {
    DrawingDevice* device = GetDrawingDevice();
    if (!frameset_root_ || !device) return;
    const int width = device->GetWidthWithoutScrollbar();
    const int height = device->GetHeightWithoutScrollbar();
    frameset_root_->SetRect(0, 0, width, height);
    frameset_root_->SetAssignedSize(width, height);
}

int TopLevelDocument::ReflowFrames(bool full) {
    if (full) {
        const int old_mode = frames_mode_;
        TakeWindowLayoutMode();
        // Done only on a real change of mode, because ResetFramesMode also scrolls the view back
        // to the top.
        if (frames_mode_ != old_mode) ResetFramesMode(frames_mode_);
        LayoutFrames();
        // The frames' documents take the new mode from this one.
        for (FrameNode* node = frameset_root_; node; node = node->NextInTree(frameset_root_))
            if (TopLevelDocument* document = node->TopDocument())
                VELKA_RETURN_IF_FAILED(document->Reflow(1, 0, 0));
    }
    // On a full reflow this is the second layout. The first gave the documents their frames' sizes
    // to reflow in, and this one takes up the sizes the documents have reached since.
    LayoutFrames();
    RunAfterReflowList();
    return 0;
}

void TopLevelDocument::LayoutFrames() {
    DrawingDevice* device = GetDrawingDevice();
    // Loading frames and applying geometry can lead back here, for example through
    // FrameDocumentSized, so the flag turns a nested call into nothing.
    if (!frameset_root_ || !device || laying_out_frames_) return;
    laying_out_frames_ = 1;
    // The root goes back to the size of the view first; otherwise heights added by an earlier pass
    // would count in the total below.
    PlaceFramesetRoot();
    (void)frameset_root_->LoadFrames(false, frames_mode_);
    if (frames_mode_ == FrameNode::kFramesStacked) {
        // Frames shorter than the view: the last frame that shows a
        // document takes the rest.
        const int view_height = device->GetHeightWithoutScrollbar();
        const int total = frameset_root_->Height();
        if (frameset_root_->FirstChildNode() && total < view_height) {
            FrameNode* last = nullptr;
            for (FrameNode* node = frameset_root_; node; node = node->NextInTree(frameset_root_))
                if (ShowsDocument(node)) last = node;
            if (last) {
                // With a view 600 high and frames totalling 450, the last showing leaf and each of
                // its ancestors, the root included, grow by 150.
                for (FrameNode* node = last; node; node = node->ParentNode())
                    node->SetHeight(node->Height() + view_height - total);
                // Whatever follows the leaf, or follows one of its ancestors, moves down by the
                // same amount, or the grown frame would overlap it. The loop stops at the root,
                // which has no parent.
                for (FrameNode* node = last; node->ParentNode(); node = node->ParentNode())
                    for (FrameNode* next = node->NextSiblingNode(); next; next = next->NextSiblingNode())
                        next->SetRect(next->X(), next->Y() + view_height - total, next->Width(), next->Height());
            }
        }
    } else if (frames_mode_ == FrameNode::kFramesExpanded) {
        // Every leaf grows to its document; a frameset grows to hold them.
        for (FrameNode* node = frameset_root_; node; node = node->NextInTree(frameset_root_)) {
            TopLevelDocument* document = node->TopDocument();
            if (node->FirstChildNode() || !document) continue;
            // The assigned size is the lower limit: a leaf assigned 300 becomes 480 wide for a 480
            // wide document, but stays at 300 for one of 200. Starting from the assigned size also
            // lets a leaf shrink again when its document does.
            node->SetWidth(std::max(node->AssignedWidth(), device->ToScreenLength(document->GetDocumentWidth())));
            node->SetHeight(std::max(node->AssignedHeight(), device->ToScreenLength(document->GetDocumentHeight())));
        }
    }
    // Views are moved once, after the sizes above are settled, and the document's view size is
    // updated from the result.
    frameset_root_->ApplyGeometry();
    UpdateViewSize(1);
    InvalidateView();
    // Cleared last, so calls caused by the geometry and view size updates above are still held
    // off.
    laying_out_frames_ = 0;
}

void TopLevelDocument::ResetFramesMode(int frames_mode) {
    if (!frameset_root_) return;
    for (FrameNode* node = frameset_root_; node; node = node->NextInTree(frameset_root_))
        node->FollowFramesMode(frames_mode);
    // The old scroll position belonged to the geometry of the previous mode.
    if (DrawingDevice* device = GetDrawingDevice()) device->ScrollTo(0, 0, false);
}

// Each flagged edge is two lines one unit thick, drawn outside the frame's rectangle, dark at the
// top and left and light at the bottom and right. For a frame at (10, 10) of 100 by 50, the top
// lines lie at y 8 and 9 and the bottom ones at y 60 and 61.
void TopLevelDocument::DrawFrameBorders(FrameNode* node, DrawingDevice* device) {
    for (FrameNode* frame = node; frame; frame = frame->NextInTree(node)) {
        const int x = device->ToDocumentPosition(frame->GetAbsoluteX());
        const int y = device->ToDocumentPosition(frame->GetAbsoluteY());
        const int w = device->ToDocumentLength(frame->Width());
        const int h = device->ToDocumentLength(frame->Height());
        if (frame->HasFlag(FrameNode::kEdgeTop)) {
            device->FillRectWithColor(x - 2, y - 2, w + 4, 1, WidgetColor(kColorShadow));
            device->FillRectWithColor(x - 1, y - 1, w + 2, 1, kBlack);
        }
        if (frame->HasFlag(FrameNode::kEdgeBottom)) {
            device->FillRectWithColor(x, y + h, w, 1, WidgetColor(kColorFace));
            device->FillRectWithColor(x - 1, y + h + 1, w + 2, 1, WidgetColor(kColorHighlight));
        }
        if (frame->HasFlag(FrameNode::kEdgeLeft)) {
            device->FillRectWithColor(x - 2, y - 2, 1, h + 4, WidgetColor(kColorShadow));
            device->FillRectWithColor(x - 1, y - 1, 1, h + 2, kBlack);
        }
        // Drawn after the top edge on purpose of the corner: in the example above these lines at x
        // 110 and 111 start at y 9 and 8, and so cover the right ends of the top lines.
        if (frame->HasFlag(FrameNode::kEdgeRight)) {
            device->FillRectWithColor(x + w, y - 1, 1, h + 2, WidgetColor(kColorFace));
            device->FillRectWithColor(x + w + 1, y - 2, 1, h + 4, WidgetColor(kColorHighlight));
        }
    }
}

// Active frame.

void TopLevelDocument::SetActiveFrame(FrameNode* node, bool by_user) {
    // A node being deleted is refused, since active_frame_ would outlive it.
    if (!node || node->HasFlag(FrameNode::kBeingDeleted)) return;
    // With stack_frames_ set the node is only recorded: neither the layout mode check nor the
    // history entry applies.
    if (stack_frames_) {
        active_frame_ = node;
        return;
    }
    // In layout modes 1 and 2 only the user can change the active frame; calls from elsewhere are
    // ignored.
    if (node == active_frame_ || (!by_user && (layout_mode_ == 1 || layout_mode_ == 2))) return;
    active_frame_ = node;
    if (!by_user) return;
    BrowserWindow* window = DocumentBase::GetWindow();
    DocumentHolder* window_holder = window ? window->Holder() : nullptr;
    // The id is kept with the window's current history entry, and only for a choice made by the
    // user.
    if (window_holder && window_holder->CurrentEntry()) window_holder->CurrentEntry()->SetUserData(node->Id());
}

// Null is accepted and leaves no frame active. Both the old and the new frame repaint, as the
// change concerns each of them.
void TopLevelDocument::SetKeyboardFrame(FrameNode* node) {
    if (node == active_frame_ || (node && node->HasFlag(FrameNode::kBeingDeleted))) return;
    FrameNode* old = active_frame_;
    active_frame_ = node;
    for (FrameNode* frame : {old, node})
        if (frame && frame->Device()) frame->Device()->RequestUpdate();
}

// Returns 1 when another frame became active, and 0 when there are no frames or the only candidate
// is already active.
int TopLevelDocument::MoveActiveFrame(bool forward) {
    FrameNode* root = frameset_root_ ? frameset_root_ : inline_frame_root_;
    if (!root) return 0;
    FrameNode* next = NextShowingFrame(root, active_frame_, forward);
    if (!next || next == active_frame_) return 0;
    // A frame of a frameset document inside a frame is active in that
    // document; this document keeps the frame that holds it.
    FrameNode* own = next;
    while (own->Owner() != this) {
        TopLevelDocument* owner = own->Owner();
        owner->active_frame_ = own;
        DocumentHolder* holder = owner->Holder();
        FrameNode* holding = root->FindNode(holder ? holder->GetFrameId() : -1);
        if (!holding) break;
        own = holding;
    }
    FrameNode* old = active_frame_;
    active_frame_ = next;
    for (FrameNode* frame : {old, next})
        if (frame && frame->Device()) frame->Device()->RequestUpdate();
    return 1;
}

DocumentBase* TopLevelDocument::GetActiveFrameDocument() {
    // With stack_frames_ set no document is reported even if a frame is recorded, whereas
    // GetActiveHolder still answers for that frame.
    return stack_frames_ || !active_frame_ ? nullptr : active_frame_->Document();
}

DocumentHolder* TopLevelDocument::GetActiveHolder() {
    return active_frame_ ? active_frame_->Holder() : nullptr;
}

// Lookups.

DocumentHolder* TopLevelDocument::GetHolderForFrameId(int frame_id) {
    if (frame_id == frame_id_) return holder_;
    for (FrameNode* root : {frameset_root_, inline_frame_root_}) {
        for (FrameNode* node = root; node; node = node->NextInTree(root)) {
            // Roots are created with id 0 instead of a number from the counter, so they are
            // excluded from the match. Documents inside the frames are searched by recursion,
            // which reaches frames at any depth.
            if (node->Id() == frame_id && node != root && node->Holder()) return node->Holder();
            if (DocumentBase* document = node->Document())
                if (DocumentHolder* found = document->GetHolderForFrameId(frame_id)) return found;
        }
    }
    return nullptr;
}

DocumentBase* TopLevelDocument::GetDocumentForFrameId(int frame_id) {
    if (frame_id == frame_id_) return this;
    for (FrameNode* root : {frameset_root_, inline_frame_root_}) {
        for (FrameNode* node = root; node; node = node->NextInTree(root)) {
            DocumentBase* document = node->Document();
            // A frame without a document is passed over, so its id gives null here although
            // GetHolderForFrameId may still find its holder.
            if (!document) continue;
            if (node->Id() == frame_id && node != root) return document;
            if (DocumentBase* found = document->GetDocumentForFrameId(frame_id)) return found;
        }
    }
    return nullptr;
}

// On success frame_id is set and name becomes null; a name that matches nothing comes back
// unchanged with frame_id -1. An empty name means this document's own frame.
void TopLevelDocument::ResolveTargetName(const char16_t*& name, int& frame_id) {
    frame_id = -1;
    if (!name || !*name) {
        frame_id = frame_id_;
        name = nullptr;
        return;
    }
    // The base class goes first and may settle the name itself, which it signals by setting it to
    // null.
    DocumentBase::ResolveTargetName(name, frame_id);
    if (!name) return;
    int found = FindFrameByName(name);
    // The order matters: existing frames come first, then IFRAME elements whose frame may have to
    // be made, and last the frames of the window's top document, which only a document with a
    // parent needs to ask.
    if (found < 0) {
        FrameNode* made = InlineFrameNamed(name);
        found = made ? made->Id() : -1;
    }
    if (found < 0 && GetParentDocument()) {
        BrowserWindow* window = DocumentBase::GetWindow();
        TopLevelDocument* top = window && window->Holder() ? window->Holder()->GetCurrentTopLevelDocument() : nullptr;
        if (top && top != this) found = top->FindFrameByName(name);
    }
    if (found < 0) return;
    frame_id = found;
    name = nullptr;
}

bool TopLevelDocument::IsShowingUrl(UrlRecord* record, int follow_redirects) {
    if (DocumentBase::IsShowingUrl(record, follow_redirects)) return true;
    // Only the frameset's frames are asked, not the inline ones, and follow_redirects affects just
    // the document's own check above.
    return frameset_root_ ? frameset_root_->IsShowingUrl(record) : false;
}

// The history methods and the activity reach the frames of both roots.

// History and activity of the frames.

void TopLevelDocument::RemoveHistoryFrom(int number) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root) root->RemoveHistoryFrom(number);
}

void TopLevelDocument::RemoveHistoryBefore(int number) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root) root->RemoveHistoryBefore(number);
}

// The same four references pass through both trees, so the inline frames continue from the values
// the frameset's frames left.
void TopLevelDocument::CompactHistoryNumbers(int& highest, int& shift, int& lowest_seen, int& highest_seen) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root) root->CompactHistoryNumbers(highest, shift, lowest_seen, highest_seen);
}

// Stops at the first tree that has a matching entry, so the inline frames are asked only when the
// frameset has none.
int TopLevelDocument::FindHistoryEntry(int number, int forward) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root && root->FindHistoryEntry(number, forward)) return 1;
    return 0;
}

void TopLevelDocument::MoveFramesInHistory(int number) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root) root->MoveInHistory(number);
}

// Either root may be null, so for a document without frames this does nothing.
void TopLevelDocument::SetActive(int active) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root) root->SetActive(active);
}

}  // namespace velka
