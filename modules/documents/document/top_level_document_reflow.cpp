// Reflow of a top-level document: element changes post one reflow message
// to the window, whose handling lays the page out through the style and
// layout code; style sheets hold the reflow back while the page has shown
// nothing; elements that asked for it are looked at again after a pass.

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/window/browser_window.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/document_messages.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "layout/boxes/layout_box.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/context/layout_context.h"
#include "style/stack/layout_box_face.h"
#include "style/stack/layout_element.h"

namespace velka {

namespace {

// A reflow asked for while the page loads waits this long, so that many
// changes share one pass.
constexpr int kLoadingReflowDelayMs = 200;
// The posted flag's values: posted to come at once, or with the delay.
constexpr int kReflowPostedAtOnce = 1;
constexpr int kReflowPostedLate = 2;
// Style sheets hold the layout back at most this long.
constexpr int kStyleSheetWaitMs = 2000;
// The reflow-dirty bits of an element.
constexpr std::uint32_t kDirtyBits =
    MarkupElement::kReflowDirtyFlag | MarkupElement::kRebuildFlag | MarkupElement::kBoxToldFlag;
// Answers of one layout pass.
constexpr int kPassNothingToDo = 2;
constexpr int kPassDone = 3;
// A reflow with repeat stops after this many passes even when the root is
// still dirty (a box that never comes clean must not hang the window).
constexpr int kMaxRepeatedPasses = 8;
// ProcessPostReflowElements' answer.
constexpr int kProcessed = 2;

// An element whose box looks at itself again once the pass is over.
struct PostReflowRecord : public ListLink {
    explicit PostReflowRecord(MarkupElement* e) : element(e) {}
    ~PostReflowRecord() override { Unlink(); }
    MarkupElement* element;
};

// The parser adds elements between passes without matching their style
// (its own layout step would): the elements that have no box and were never
// styled, or every element when the whole page is built anew, get their
// style sheets and STYLE attributes matched before the pass makes their
// boxes. Wrappers that layout inserts are styled by layout itself.
// False when the matching ran out of memory.
bool MatchUnstyledElements(MarkupElement* root, DocumentTree* tree, const StyleDocumentFacts& facts, int media,
                           bool all) {
    // Only an error that the matching itself meets counts.
    const bool clean = !tree->ErrorState();
    for (TreeNode* node = root->Next(); node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->IsTextNode() || element->InsertedBy() == kInsertedByLayout) continue;
        bool styled = element->GetLayoutBox() || (element->Flags() & MarkupElement::kBoxToldFlag);
        if (styled && !all) continue;
        MatchAndApplyStyle(element, tree, facts, media, GetPseudoStateFlags(element), false);
        if (clean && tree->ErrorState()) return false;
        element->SetFlags(element->Flags() | MarkupElement::kBoxToldFlag);
    }
    return true;
}

}  // namespace

void TopLevelDocument::PostReflowMessage() {
    if (destroying_) return;
    bool loading = holder_ && holder_->LoadState() == DocumentHolder::kShown;
    // The delay only spares passes while data still arrives: a reflow
    // posted late comes at once when asked for again after the load.
    if (reflow_posted_ && (reflow_posted_ != kReflowPostedLate || loading)) return;
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    if (!dispatcher) return;
    auto frame = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(frame_id_));
    if (reflow_posted_) dispatcher->RemoveDelayedMessage(MSG_REFLOW, frame, 0);
    int delay = loading ? kLoadingReflowDelayMs : 0;
    if (dispatcher->PostDelayedMessage(MSG_REFLOW, frame, 0, delay)) {
        reflow_posted_ = loading ? kReflowPostedLate : kReflowPostedAtOnce;
    } else {
        reflow_posted_ = 0;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
}

void TopLevelDocument::PostFramesetReflowMessage() {
    if (frameset_reflow_posted_ || destroying_) return;
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    if (!dispatcher) return;
    auto frame = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(frame_id_));
    if (dispatcher->PostMessage(MSG_REFLOW, frame, 1))
        frameset_reflow_posted_ = 1;
    else
        MemoryManager::ReportStatus(kStatusOutOfMemory);
}

void TopLevelDocument::ClearReflowPosted(bool frameset) {
    if (frameset)
        frameset_reflow_posted_ = 0;
    else
        reflow_posted_ = 0;
}

bool TopLevelDocument::IsRootDirty() const {
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    return root && (root->Flags() & kDirtyBits) != 0;
}

bool TopLevelDocument::IsLayoutPending() {
    if (reflowing_) return true;
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    return !root || IsRootDirty();
}

bool TopLevelDocument::IsShowingDone() {
    // Images are asked for as their boxes are laid out, often after the
    // page itself has finished loading: a page is shown whole only once
    // they have arrived too.
    if (!AreInlineLoadsDone()) return false;
    // An animation that ends is shown at its last frame; one that loops
    // without end does not hold the page back.
    if (IsAnimationPlayingToAnEnd()) return false;
    if (inline_frame_root_ && !inline_frame_root_->IsShowingDone()) return false;
    if (frameset_root_)
        return load_finished_ && !reflow_posted_ && !frameset_reflow_posted_ && frameset_root_->IsShowingDone();
    return load_finished_ && !reflow_posted_ && !frameset_reflow_posted_ && pending_style_sheets_ <= 0 &&
           !IsLayoutPending();
}

int TopLevelDocument::RunLayoutPass(LayoutContext& context, bool full) {
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    DocumentTree* tree = GetDocumentTree();
    if (!root || !tree) return kPassNothingToDo;
    LayoutBoxFace* box = BoxFaceOf(root);
    bool rebuild = root->Flags() & MarkupElement::kRebuildFlag;
    if (rebuild) full = true;
    if (!full && box && !IsRootDirty()) return kPassNothingToDo;
    ChoosePageMode(context, full);
    const bool finding_breaks = context.PageMode() == kPageModeFirstPass;
    // The pass starts from the default font and colour on the view.
    if (DrawingDevice* device = GetDrawingDevice()) device->ResetFontAndColor();
    FillStyleFacts();
    if (!MatchUnstyledElements(root, tree, style_facts_, GetMediaType(), rebuild)) return kStatusOutOfMemory;
    ++layout_pass_count_;
    ListHead chain;
    bool rebuilt = false;
    CascadeEntry* root_level = BuildCascadeChain(root, chain, nullptr, tree, this, rebuilt);
    int answer = kPassDone;
    if (!root_level) {
        answer = kStatusOutOfMemory;
    } else if (box && !full) {
        if (box->Layout(root_level, &context, nullptr, 0) == kLayoutFailed) answer = kStatusOutOfMemory;
    } else if (LayoutElement(root, root_level->Shallower(), &context, false, false, 0) == kStatusOutOfMemory) {
        answer = kStatusOutOfMemory;
    }
    if (root_level && root_level->element && root_level->Pop(&context, true) == kStatusOutOfMemory)
        answer = kStatusOutOfMemory;
    chain.DeleteAll();
    // A first paged pass over the whole parsed page has found its breaks.
    if (answer == kPassDone && finding_breaks && driver_->IsFinished() && !IsRootDirty())
        (void)TakePrintMark();
    return answer;
}

void TopLevelDocument::ChoosePageMode(LayoutContext& context, bool full) {
    const bool paged = context.PageMode() != kPageModeContinuous;
    if (!paged || full) print_mark_ = false;
    if (!paged) return;
    if (HasPrintMark())
        context.window_flag = kPageModeBreakPass;
    else
        ResetPages();
}

int TopLevelDocument::RunPasses(bool full, bool repeat, bool& complete) {
    complete = false;
    int passes = 0;
    do {
        LayoutContext context(this);
        int answer = RunLayoutPass(context, full);
        if (answer == kStatusOutOfMemory) return answer;
        complete = answer == kPassDone;
        VELKA_RETURN_IF_FAILED(ProcessPostReflowElements());
        if (narrow_fit_mode_ == 2 && complete && !IsRootDirty()) FitToNarrowView();
        full = false;
    } while (repeat && IsRootDirty() && ++passes < kMaxRepeatedPasses);
    return 0;
}

void TopLevelDocument::FitToNarrowView() {
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    if (!root) return;
    // The width the page needs unscaled: a view narrower than that scales
    // the page to its width; a view that holds it drops the limit.
    int needed = driver_->PrepareElementStyle();
    int limit = width_ < needed ? std::min(needed, 0x7fff) : 0;
    // A need measured back from a scaled page may be a rounding off the
    // limit it was laid out with: it keeps the limit.
    if (limit > 0 && narrow_width_limit_ > 0 && std::abs(limit - narrow_width_limit_) <= narrow_width_limit_ / 50)
        return;
    if (limit == narrow_width_limit_) return;
    narrow_width_limit_ = limit;
    // The scale reaches the widths, margins and paddings of every box
    // through its computed style: the whole page is laid out again.
    root->MarkSubtreeForReflow(GetDocumentTree());
    PostReflowMessage();
}

int TopLevelDocument::Reflow(int full, int repeat, int rebuild_frameset) {
    (void)rebuild_frameset;  // a changed FRAMESET lays the frames out again
    // A frameset lays out its frames, not its elements.
    if (frameset_root_) return ReflowFrames(full != 0);
    if (driver_ && driver_->GetLoadState() == 2) return 0;
    if (pending_style_sheets_ >= 1) return 0;
    reflowing_ = 1;
    int result = 0;
    DocumentTree* tree = GetDocumentTree();
    if (mobile_profile_ || mobile_rendering_mode_ == 1) {
        int mobile = mobile_rendering_mode_ == 1 && tree && tree->IsMobileProfile() ? 1 : 0;
        if (mobile != mobile_profile_) full = 1;
        mobile_profile_ = mobile;
    }
    if (driver_ && driver_->GetRootElement()) {
        if (full) {
            const int old_mode = layout_mode_;
            TakeWindowLayoutMode();
            // The inline frames' documents take the new mode from this one.
            FrameNode* frames = layout_mode_ != old_mode ? inline_frame_root_ : nullptr;
            for (FrameNode* node = frames; node && result >= 0; node = node->NextInTree(frames))
                if (TopLevelDocument* document = node->TopDocument()) result = document->Reflow(1, 0, 0);
        }
        full = full || reflow_forced_;
        reflow_forced_ = 0;
        bool complete = false;
        if (result >= 0) result = RunPasses(full != 0, repeat != 0, complete);
        if (result >= 0 && complete && !IsRootDirty()) {
            // New boxes of the highlighted link's text show it selected.
            if (auto* content = dynamic_cast<ContentDocument*>(content_document_)) content->RemarkHighlightSelection();
            UpdateViewSize(1);
            reflow_again_ = 0;
            // Stacked and expanded frames take their documents' sizes.
            if (DocumentBase* parent = GetParentDocument(); parent && parent->GetKind() == kKindTopLevel)
                static_cast<TopLevelDocument*>(parent)->FrameDocumentSized();
        }
        counters_.RecomputeAll(GetDocumentTree());
    }
    reflowing_ = 0;
    if (pending_fragment_ && !IsLayoutPending()) {
        std::u16string name = std::move(*pending_fragment_);
        pending_fragment_.reset();
        if (result >= 0) result = GoToFragment(name.c_str());
    }
    RunAfterReflowList();
    // A highlight that waited for the layout is placed now.
    if (BrowserWindow* window = DocumentBase::GetWindow(); window && !IsLayoutPending()) window->OnDocumentLaidOut();
    return result;
}

int TopLevelDocument::RunPendingLayout() {
    if (!driver_ || !driver_->GetRootElement()) return -1;
    if (reflowing_) return 0;
    return Reflow(0, 1, 0);
}

int TopLevelDocument::HoldForStyleSheet() {
    if (pending_style_sheets_ > 0) {
        ++pending_style_sheets_;
        return 0;
    }
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    if (pending_style_sheets_ < 0 || (root && root->GetLayoutBox())) return 0;
    pending_style_sheets_ = 1;
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    auto frame = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(frame_id_));
    if (dispatcher && !dispatcher->PostDelayedMessage(MSG_REFORMAT, frame, 0, kStyleSheetWaitMs))
        return kStatusOutOfMemory;
    return 1;
}

void TopLevelDocument::StyleSheetArrived() {
    if (pending_style_sheets_ > 0) --pending_style_sheets_;
    if (pending_style_sheets_ == 0) RunDeferredActions();
}

int TopLevelDocument::StopWaitingForStyleSheets() {
    int was = pending_style_sheets_;
    pending_style_sheets_ = -1;
    RunDeferredActions();
    return was >= 1 ? Reflow(1, 0, 0) : 0;
}

void TopLevelDocument::RunDeferredActions() {
    while (auto* action = static_cast<DeferredAction*>(deferred_actions_.First())) {
        action->Run();
        if (action->Head() == &deferred_actions_) action->Unlink();
    }
}

int TopLevelDocument::AddPostReflowElement(MarkupElement* element, bool unique) {
    if (unique) {
        for (ListLink* link = post_reflow_elements_.First(); link; link = link->Next())
            if (static_cast<PostReflowRecord*>(link)->element == element) return 0;
    }
    auto* record = new (std::nothrow) PostReflowRecord(element);
    if (!record) return kStatusOutOfMemory;
    record->AppendTo(&post_reflow_elements_);
    element->SetPackedBit(MarkupElement::kRegisteredBit, true);
    return 0;
}

bool TopLevelDocument::RemovePostReflowElement(MarkupElement* element) {
    for (ListLink* link = post_reflow_elements_.First(); link; link = link->Next()) {
        if (static_cast<PostReflowRecord*>(link)->element != element) continue;
        delete link;
        return true;
    }
    return false;
}

int TopLevelDocument::ProcessPostReflowElements() {
    while (auto* record = static_cast<PostReflowRecord*>(post_reflow_elements_.First())) {
        MarkupElement* element = record->element;
        delete record;
        if (auto* box = element->GetLayoutBox()) box->CheckAfterReflow(this);
    }
    return kProcessed;
}

void TopLevelDocument::RunAfterReflowList() {
    while (auto* action = static_cast<AfterReflowAction*>(after_reflow_list_.First())) {
        action->Unlink();
        action->OnReflowOver(this);
        delete action;
    }
}

void TopLevelDocument::DropElementReferences(MarkupElement* element) {
    while (RemovePostReflowElement(element)) {
    }
    counters_.RemoveElement(element);
    if (default_button_element_ == element) default_button_element_ = nullptr;
}

void TopLevelDocument::ElementLayoutDropped(MarkupElement* element, bool unregister) {
    if (unregister) DropElementReferences(element);
}

}  // namespace velka
