// Building a frame tree from FRAMESET markup, sharing each frameset's
// rectangle among its children, and loading the leaf frames.

#include <new>
#include <vector>

#include "core/status.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/generated_pages.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "render/device/drawing_device.h"
#include "url/names/url_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Framesets nested deeper than this in one document get no frames.
constexpr int kMaxFramesetDepth = 24;
// Expanded frames scale pixel sizes from a screen of this size.
constexpr int kExpandedWidth = 800;
constexpr int kExpandedHeight = 600;
// The size entry of a frame whose frameset gives none.
constexpr int kWholeExtent = 100;

bool IsFrameElement(const MarkupElement* element) {
    return element->IsHtmlType(kTagFrame) || element->IsHtmlType(kTagFrameset);
}

// The entry of a ROWS (rows) or COLS list: 1 when there is one.
int ListEntry(const MarkupElement* frameset, bool rows, int index, FrameSizeType& type, int& value) {
    // The unit is cast directly to the enum, so the numbers the element gives must stay in step
    // with FrameSizeType. Without an entry the type keeps the caller's default.
    int unit = 0;
    int found = rows ? frameset->GetFramesetRowSize(index, value, unit) : frameset->GetFramesetColSize(index, value, unit);
    if (found) type = static_cast<FrameSizeType>(unit);
    return found;
}

// The URL a frame's element opens: its source, about:blank without one.
void FrameUrl(const MarkupElement* element, UrlHandle& out) {
    // The URL stays empty when there is no URL manager, and LoadFrames then opens nothing.
    GetFrameSourceUrl(element, out);
    if (out.IsEmpty() && GlobalUrlManager) GlobalUrlManager->GetUrlFrom8Bit("about:blank", out);
}

UrlRecord* FinalRecord(const UrlHandle& url) { return url.IsEmpty() ? nullptr : url.Record()->GetFinalRecord(true); }

}  // namespace

void GetFrameSourceUrl(const MarkupElement* element, UrlHandle& out) {
    // Cleared first, so a handle the caller used before does not keep its old URL when the element
    // names none.
    out = UrlHandle();
    const int key = element->IsHtmlType(kTagObject) ? kAttrData : kAttrSrc;
    if (const auto* url = reinterpret_cast<const UrlHandle*>(element->GetAttr(key, kValueUrl, 0, element->NamespaceIndex())))
        out = *url;
}

// At the limit this returns success with a null out, so callers must test the node as well as the
// status. An id is used up as soon as its node exists. A FRAME gets a holder here, while a
// FRAMESET or a row gets none.
int FrameNode::AddChild(MarkupElement* element, FrameSizeType type, int value, FrameCounter& counter,
                        int frames_mode, FrameNode*& out) {
    out = nullptr;
    if (counter.nodes >= FrameCounter::kMaxNodes) return kStatusOk;
    auto* child = new (std::nothrow) FrameNode(counter.next_id, owner_, false);
    if (!child) return kStatusOutOfMemory;
    ++counter.next_id;
    ++counter.nodes;
    child->AppendTo(&Children());
    if (child->BindElement(element, type, value, this) < 0 ||
        (element && element->IsHtmlType(kTagFrame) && child->CreateDocumentHolder(element, frames_mode) < 0)) {
        child->Unlink();
        delete child;
        return kStatusOutOfMemory;
    }
    out = child;
    return kStatusOk;
}

// Adds the children and recurses into each. The result is that of the last child built, so a
// frameset ending in a FRAME gives kIsFrame; the recursion tests for lack of memory alone. A
// frameset at the depth limit gets no children and counts as loaded.
int FrameNode::BuildFrameset(MarkupElement* element, FrameCounter& counter, int frames_mode, int depth) {
    if (!element) return kNoElement;
    if (element->IsHtmlType(kTagFrame)) return kIsFrame;
    if (!element->IsHtmlType(kTagFrameset)) return kNoElement;
    const int rows = element->CountFramesetRows();
    const int cols = element->CountFramesetCols();
    int result = kStatusOk;
    if (depth < kMaxFramesetDepth && !(rows && cols)) {
        // Without either list the children are stacked as rows; only COLS on its own gives
        // columns.
        const bool by_rows = rows > 0 || cols == 0;
        SetFlag(kRows | kOwnRows, by_rows);
        int index = 0;
        for (MarkupElement* child = element->FirstChildActual(); child; child = child->NextSiblingActual()) {
            // Other children, such as NOFRAMES, use up no list entry.
            if (!IsFrameElement(child)) continue;
            FrameSizeType type = FrameSizeType::kPercent;
            int value = kWholeExtent;
            // Frames beyond the list get no node: with ROWS="50%,50%" the third FRAME finds no
            // entry at index 2 and ends the loop. With no list at all, the first frame takes the
            // default of 100 percent and the second ends the loop.
            if (!ListEntry(element, by_rows, index, type, value) && (index > 0 || (by_rows ? rows : cols) > 0)) break;
            ++index;
            FrameNode* node = nullptr;
            VELKA_RETURN_IF_FAILED(AddChild(child, type, value, counter, frames_mode, node));
            if (!node) break;
            result = node->BuildFrameset(child, counter, frames_mode, depth + 1);
            if (result == kStatusOutOfMemory) return result;
        }
    } else if (depth < kMaxFramesetDepth) {
        SetFlag(kRows | kOwnRows, true);
        MarkupElement* child = element->FirstChildActual();
        // The child pointer runs on from row to row, so frames fill the grid in markup order. With
        // two rows and two columns, five frames give two to each row and the fifth gets no node;
        // three frames leave the second row with one.
        for (int row = 0; row < rows && child; ++row) {
            FrameSizeType type = FrameSizeType::kRelative;
            int value = 1;
            (void)ListEntry(element, true, row, type, value);
            FrameNode* row_node = nullptr;
            VELKA_RETURN_IF_FAILED(AddChild(nullptr, type, value, counter, frames_mode, row_node));
            if (!row_node) break;
            // AddChild got no element, so the row has not written its id over the one the FRAMESET
            // carries for this node. This call still gives the row the frameset's borders and
            // margins.
            row_node->InitFromElement(element, type, value, this);
            // Must follow InitFromElement, which sets kRows; the row divides its width into
            // columns.
            row_node->SetFlag(kRows | kOwnRows, false);
            for (int col = 0; col < cols && child; child = child->NextSiblingActual()) {
                if (!IsFrameElement(child)) continue;
                FrameSizeType col_type = FrameSizeType::kRelative;
                int col_value = 1;
                (void)ListEntry(element, false, col, col_type, col_value);
                ++col;
                FrameNode* node = nullptr;
                VELKA_RETURN_IF_FAILED(row_node->AddChild(child, col_type, col_value, counter, frames_mode, node));
                if (!node) break;
                result = node->BuildFrameset(child, counter, frames_mode, depth + 1);
                if (result == kStatusOutOfMemory) return result;
            }
            // No document will ever report for an empty row, for example when just text follows
            // the last frame, so it is marked loaded here and the frameset need not wait for it.
            if (!row_node->FirstChildNode()) (void)row_node->OnLoaded();
        }
    }
    if (!FirstChildNode()) return OnLoaded();
    // kOwnRows is left alone so that FollowFramesMode can bring the markup's orientation back.
    if (frames_mode == kFramesStacked) flags_ |= kRows;
    return result;
}

void FrameNode::ShareAmongChildren(int frames_mode) {
    if (!FirstChildNode()) return;
    // Stacked children take the full width here. Their heights and places are settled in
    // LoadFrames, once each child knows its own height.
    if (frames_mode == kFramesStacked) {
        for (FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode())
            child->SetRect(0, child->y_, width_, child->height_);
        return;
    }
    const bool rows = HasFlag(kRows);
    std::vector<FrameExtent> extents;
    for (FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode())
        extents.push_back({child->size_type_, child->size_value_, rows ? child->y_ : child->x_,
                           rows ? child->height_ : child->width_});
    // The list has at least one entry, because a node without children returned above. The other
    // places follow from the first.
    extents.front().position = 0;
    FrameSharing sharing;
    sharing.extent = rows ? height_ : width_;
    sharing.border = frames_mode == kFramesExpanded ? 0 : border_width_;
    DrawingDevice* device = owner_ ? owner_->GetDrawingDevice() : nullptr;
    sharing.zoom = device ? device->GetZoom() : 100;
    // With a view 300 pixels high the rows get 300 / 600, so pixel entries are halved. Without a
    // device the denominator stays 0 and they keep their size.
    if (frames_mode == kFramesExpanded && device) {
        sharing.scale_numerator = rows ? device->GetHeightWithoutScrollbar() : device->GetVisibleWidth();
        sharing.scale_denominator = rows ? kExpandedHeight : kExpandedWidth;
    }
    ShareFrameExtents(extents, sharing);
    std::size_t i = 0;
    for (FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode(), ++i) {
        const FrameExtent& extent = extents[i];
        if (rows)
            child->SetRect(0, extent.position, width_, extent.length);
        else
            child->SetRect(extent.position, 0, extent.length, height_);
        // Keeps the size that the sharing gave, apart from the current one, which can be changed
        // on its own later.
        child->SetAssignedSize(child->width_, child->height_);
    }
}

// The caller must have set this node's rectangle, because a frameset divides it before going down
// to its children. Only lack of memory ends the walk early.
int FrameNode::LoadFrames(bool load, int frames_mode) {
    int result = kStatusOk;
    if (HasFlag(kFrameset)) {
        ShareAmongChildren(frames_mode);
        int stacked_height = 0;
        for (FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode()) {
            // The place is set before the child is visited, since a leaf hands its geometry to its
            // view during the call. Children 300 and 200 high land at 0 and 300, and the frameset
            // becomes 500 high.
            if (frames_mode == kFramesStacked) child->y_ = stacked_height;
            result = child->LoadFrames(load, frames_mode);
            if (result == kStatusOutOfMemory) return result;
            stacked_height += child->height_;
        }
        if (frames_mode == kFramesStacked && FirstChildNode()) height_ = stacked_height;
        if (load && !FirstChildNode()) return OnLoaded();
        return result;
    }
    ComputeBorderEdges();
    // Without loading, a leaf just takes its document's height when stacked. The views are not
    // moved here; ApplyGeometry does that.
    if (!load) {
        TopLevelDocument* document = TopDocument();
        if (frames_mode == kFramesStacked && document && device_)
            height_ = device_->ToScreenLength(document->GetDocumentHeight());
        return kIsFrame;
    }
    // The view gets its place and size before the load begins.
    ApplyGeometry();
    if (!holder_) return kIsFrame;
    UrlHandle url;
    // The markup decides what to open; a node whose element is not found opens its current
    // document's URL again.
    if (MarkupElement* element = FindFrameElement())
        FrameUrl(element, url);
    else if (DocumentBase* document = Document())
        url = document->Url();
    if (url.IsEmpty() || !owner_) return kIsFrame;
    const UrlHandle& own = owner_->Url();
    // An alias of a message's part (its Content-Location) loads the part.
    const int loaded_type = url.Record()->GetFinalRecord(true)->Name().GetType();
    if (owner_->IsExternalEmbedSuppressed(loaded_type, false, own)) {
        if (MakeFrameLinkPage(url) < 0) return 6;
    }
    // A frame that would show its own page or a page around it is left
    // empty: the pages would frame each other without end.
    UrlRecord* target = FinalRecord(url);
    // The walk starts at the owner itself. If page A frames B and B frames A, the inner A is found
    // when the walk goes from B up to A.
    for (DocumentBase* document = owner_; document; document = document->GetParentDocument())
        if (FinalRecord(document->Url()) == target) return kIsFrame;
    // Local files open only in frames of local pages.
    if (url.Record()->Name().GetType() == kUrlTypeFile &&
        (own.IsEmpty() || own.Record()->Name().GetType() != kUrlTypeFile))
        return kIsFrame;
    DocumentHolder::LoadArguments arguments;
    arguments.check_expiry = true;
    // A failed load goes to the frame's holder and not to the caller, so the frames after this one
    // still open.
    holder_->ReportError(holder_->LoadUrl(url, own, arguments));
    return kIsFrame;
}

}  // namespace velka
