/*
 * Keeps a flat list of the page's frames with their candidates, and the highlight's position in
 * it. Rebuild sets the old entries aside, AddFrames goes down through framesets and inline frames
 * adding up where each view lies, and AddEntry takes over an old candidate list or has
 * NavigationWalker collect a new one. Stored rectangles ignore the scrolling of areas; FrameEntry
 * subtracts it when asked, so scrolling an area needs no new walk. A failure is kept in status_,
 * which ends the descent and makes Rebuild empty the list.
 */
#include "documents/navigation/navigation_candidate_store.h"

#include <algorithm>
#include <climits>
#include <new>

#include "core/status.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/navigation/navigation_rects.h"
#include "documents/navigation/navigation_walker.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/scrollable_container.h"
#include "layout/walkers/element_geometry.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

DrawingDevice* DeviceOf(TopLevelDocument* document) { return document->GetDrawingDevice(); }

DocumentBase* ContentOf(TopLevelDocument* document) { return document->GetContentDocument(); }

}  // namespace

int FrameEntry::ScrollX() const {
    DrawingDevice* device = DeviceOf(document);
    return device ? device->GetScrollX() : 0;
}

int FrameEntry::ScrollY() const {
    DrawingDevice* device = DeviceOf(document);
    return device ? device->GetScrollY() : 0;
}

int FrameEntry::DocumentWidth() const {
    DocumentBase* content = ContentOf(document);
    return content ? content->GetDocumentWidth() : 0;
}

int FrameEntry::DocumentHeight() const {
    DocumentBase* content = ContentOf(document);
    return content ? content->GetDocumentHeight() : 0;
}

int FrameEntry::FindIndex(int index) const {
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].index == index) return static_cast<int>(i);
    return -1;
}

int FrameEntry::FindElement(const MarkupElement* element) const {
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].element == element) return static_cast<int>(i);
    return -1;
}

void FrameEntry::AreaScroll(int position, int& x, int& y) const {
    x = y = 0;
    // A container is itself a position in this list, so the loop climbs from the innermost area
    // outwards until kNoContainer.
    for (int area = candidates[position].container; area != LinkCandidate::kNoContainer;
         area = candidates[area].container) {
        const MarkupElement* element = candidates[area].element;
        LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
        ScrollableContainer* container = box ? box->GetScrollableContainer() : nullptr;
        // An area without a scroll container adds nothing, but the areas around it still count.
        if (!container) continue;
        x += container->GetScrollX();
        y += container->GetScrollY();
    }
}

Rect FrameEntry::CandidateRect(int position) const {
    const LinkCandidate& candidate = candidates[position];
    int x = 0;
    int y = 0;
    AreaScroll(position, x, y);
    // A candidate with top 500 in an area scrolled by 120, itself in an area scrolled by 30, shows
    // at 500 - 150 = 350.
    return {candidate.left - x, candidate.top - y, candidate.Width(), candidate.Height()};
}

bool FrameEntry::ShowsThroughAreas(int position, bool inside) const {
    const Rect rect = CandidateRect(position);
    for (int area = candidates[position].container; area != LinkCandidate::kNoContainer;
         area = candidates[area].container) {
        // The area is shifted by the areas around it but not by its own scroll position, which
        // puts both rectangles in the same coordinates.
        const Rect shown = CandidateRect(area);
        // With inside, a rectangle equal to the area's also counts as lying in it.
        if (inside ? !RectInside(rect, shown) && rect != shown : !RectsOverlap(rect, shown)) return false;
    }
    return true;
}

bool FrameEntry::AreaHolds(int area_position, int position) const {
    for (int area = candidates[position].container; area != LinkCandidate::kNoContainer;
         area = candidates[area].container)
        if (area == area_position) return true;
    return false;
}

Rect FrameEntry::ElementRect(int position) const {
    const int index = candidates[position].index;
    // The candidate at the position matches its own index, so these starting values are always
    // replaced. Lines of 200..300 by 10..22 and 20..80 by 22..34 give left 20, top 10, width 280
    // and height 24.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (const LinkCandidate& candidate : candidates) {
        if (candidate.index != index) continue;
        left = std::min(left, candidate.left);
        top = std::min(top, candidate.top);
        right = std::max(right, candidate.right);
        bottom = std::max(bottom, candidate.bottom);
    }
    int x = 0;
    int y = 0;
    AreaScroll(position, x, y);
    return {left - x, top - y, right - left, bottom - top};
}

int NavigationCandidateStore::Rebuild(TopLevelDocument* document, bool full, bool visible_only) {
    // The position follows its frame's document to its new number.
    const FrameEntry* current = CurrentEntry();
    // Frame numbers can shift in a rebuild, so the document is remembered instead, and only while
    // the window still shows the same page.
    TopLevelDocument* current_document = current && document == document_ ? current->document : nullptr;
    std::vector<FrameEntry> old;
    old.swap(frames_);
    // Entries of another page must not lend their candidates to this one.
    if (document != document_) old.clear();
    document_ = document;
    needs_rebuild_ = false;
    has_fixed_ = false;
    status_ = kStatusOk;
    try {
        if (document) AddFrames(document, {nullptr, nullptr, 0, 0}, full, visible_only, old);
    } catch (const std::bad_alloc&) {
        status_ = kStatusOutOfMemory;
    }
    // A half-built list is not kept. With no entries left, the position below falls back to 0 as
    // well.
    if (status_ < 0) {
        frames_.clear();
        needs_rebuild_ = true;
    }
    // If the highlight is in frame 3 and frame 2 drops out, it is now in frame 2. The candidate
    // index stays as it was; CurrentPosition answers -1 if the new list lacks it.
    current_frame_ = current_document ? FrameNumberOf(current_document) : 0;
    if (current_frame_ == 0) current_index_ = 0;
    return status_;
}

void NavigationCandidateStore::AddFrames(TopLevelDocument* document, const Placement& place, bool full,
                                         bool visible_only, std::vector<FrameEntry>& old) {
    if (status_ < 0) return;
    if (FrameNode* root = document->FramesetRoot()) {
        DrawingDevice* device = DeviceOf(document);
        for (FrameNode* node = root; node; node = node->NextInTree(root)) {
            // Nodes with children only group other frames. The walk reaches those children itself,
            // so only leaves are taken.
            TopLevelDocument* frame = node->FirstChildNode() ? nullptr : node->TopDocument();
            if (!frame) continue;
            const int frame_x = device ? device->ToDocumentLength(node->GetAbsoluteX()) : node->GetAbsoluteX();
            const int frame_y = device ? device->ToDocumentLength(node->GetAbsoluteY()) : node->GetAbsoluteY();
            // The frame's document may be a frameset in turn; offsets add up from the window's
            // view inwards. The frameset document itself gets no entry.
            AddFrames(frame, {document, node, place.x + frame_x, place.y + frame_y}, full, visible_only, old);
        }
        return;
    }
    if (!ContentOf(document)) return;
    // A page that is pending, without size or failed gets no entry, and its inline frames are left
    // out with it.
    if (AddEntry(document, place, full, visible_only, old) <= 0) return;
    // The inline frames of the page, where the page shows them.
    FrameNode* inline_root = document->InlineFrameRoot();
    // Read before the loop, because the calls in it append entries and back() would then be
    // another frame's.
    const int scroll_x = frames_.back().ScrollX();
    const int scroll_y = frames_.back().ScrollY();
    for (FrameNode* node = inline_root ? inline_root->FirstChildNode() : nullptr; node;
         node = node->NextSiblingNode()) {
        TopLevelDocument* frame = node->TopDocument();
        MarkupElement* element = node->FindFrameElement();
        Rect box;
        if (!frame || !element || !GetBoxRectangle(document, element, true, box)) continue;
        // The box is in page coordinates: at y 900, in a page scrolled by 600 whose view starts at
        // 50, the frame's view starts at 50 + 900 - 600 = 350.
        AddFrames(frame, {document, node, place.x + box.x - scroll_x, place.y + box.y - scroll_y}, full, visible_only,
                  old);
    }
}

int NavigationCandidateStore::AddEntry(TopLevelDocument* document, const Placement& place, bool full,
                                       bool visible_only, std::vector<FrameEntry>& old) {
    DrawingDevice* device = DeviceOf(document);
    if (!device || document->IsLayoutPending()) {
        // Navigated once it is laid out.
        needs_rebuild_ = true;
        return 0;
    }
    FrameEntry entry;
    entry.document = document;
    entry.parent = place.parent;
    entry.node = place.node;
    entry.left = place.x;
    entry.top = place.y;
    entry.view_width = device->ToDocumentLength(device->GetWidthWithoutScrollbar());
    entry.view_height = device->ToDocumentLength(device->GetHeightWithoutScrollbar());
    entry.shown = entry.view_width > 0 && entry.view_height > 0;
    if (entry.DocumentWidth() <= 0 || entry.DocumentHeight() <= 0) return 0;
    auto kept = std::find_if(old.begin(), old.end(), [document](const FrameEntry& e) { return e.document == document; });
    // Candidates are reused only if no layout has run since they were collected. The place and
    // view size above are taken anew either way.
    if (!full && !visible_only && kept != old.end() && kept->layout_pass == document->LayoutPassCount()) {
        entry.candidates.swap(kept->candidates);
        entry.layout_pass = kept->layout_pass;
    } else if (entry.shown) {
        // A frame without a view size is not walked: if nothing was kept, it gets an entry with no
        // candidates and layout_pass -1.
        NavigationWalker walker(document, visible_only);
        if (int status = walker.Run(); status < 0) {
            // The status is stored too, since AddFrames returns nothing and tests status_ before
            // going on with the other frames.
            status_ = status;
            return status;
        }
        entry.candidates.swap(walker.Candidates());
        entry.layout_pass = document->LayoutPassCount();
        if (walker.HasFixed()) entry.layout_pass = -1;
    }
    // Fixed pieces move with the view: such a page is walked at every
    // rebuild.
    if (entry.layout_pass == -1 && entry.shown) has_fixed_ = true;
    frames_.push_back(std::move(entry));
    return 1;
}

void NavigationCandidateStore::Forget(const DocumentBase* document) {
    if (document == document_) {
        frames_.clear();
        document_ = nullptr;
        SetCurrent(0, 0);
        return;
    }
    const int number = FrameNumberOf(document);
    if (number == 0) return;
    // The position is settled before the erase: a highlight in the dropped frame is cleared, one
    // in a later frame moves down by one, as from 3 to 2 when frame 2 goes.
    if (number == current_frame_) SetCurrent(0, 0);
    if (current_frame_ > number) --current_frame_;
    frames_.erase(frames_.begin() + (number - 1));
}

const FrameEntry* NavigationCandidateStore::Frame(int number) const {
    // The pointer leads into frames_, so it must not be held across a Rebuild or Forget.
    return number >= 1 && number <= static_cast<int>(frames_.size()) ? &frames_[number - 1] : nullptr;
}

int NavigationCandidateStore::FrameNumberOf(const DocumentBase* document) const {
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].document == document) return static_cast<int>(i) + 1;
    return 0;
}

bool NavigationCandidateStore::IsFrameset() const { return document_ && document_->FramesetRoot(); }

int NavigationCandidateStore::CurrentPosition() const {
    const FrameEntry* entry = CurrentEntry();
    return entry && current_index_ > 0 ? entry->FindIndex(current_index_) : -1;
}

void NavigationCandidateStore::CopyCandidate(int frame, int position, NavigationResult& out) const {
    const FrameEntry* entry = Frame(frame);
    out = NavigationResult{};
    if (!entry) return;
    out.document = entry->document;
    out.parent = entry->parent;
    out.frame = frame;
    // A negative position gives the frame as a whole: the frame number is set, so Found() is true,
    // but there is no element.
    if (position < 0) return;
    const LinkCandidate& candidate = entry->candidates[position];
    out.element = candidate.element;
    // This points into the entry's own list, not at a copy; PageArea subtracts the list's start
    // from it to get the position back.
    out.candidate = &candidate;
    out.index = candidate.index;
    out.rect = entry->CandidateRect(position);
    out.element_rect = entry->ElementRect(position);
}

}  // namespace velka
