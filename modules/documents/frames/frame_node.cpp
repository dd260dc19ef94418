/*
 * Ties the nodes of a frame tree to their markup elements, holders and drawing devices, and passes
 * commands and reports through the tree. A node is bound to its element first, takes borders,
 * margins and scrolling from it, and gets a holder after that. Many operations walk the tree with
 * NextInTree and skip nodes without a holder, document or device. Load reports go the other way:
 * OnLoaded and Notify mark a node in its flags and ask the parent, until the root tells the owning
 * document. Stored positions are relative to the parent, so they are added up before a view is
 * moved.
 */
#include "documents/frames/frame_node.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "core/status.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "render/device/drawing_device.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Margins of a frame whose element gives none, and the border between
// frames whose frameset gives none.
constexpr int kDefaultMargin = 5;
constexpr int kDefaultBorderWidth = 2;

// The element must not be null. The fallback is what comes back when the element has no numeric
// value under the key.
std::intptr_t NumberAttr(const MarkupElement* element, int key, std::intptr_t fallback) {
    return element->GetAttr(key, kValueNumber, fallback, element->NamespaceIndex());
}

bool HasAttr(const MarkupElement* element, int key) { return element->HasAttr(key, element->NamespaceIndex()) != 0; }

}  // namespace

FrameNode::FrameNode(int frame_id, TopLevelDocument* owner, bool inline_frame) : owner_(owner), frame_id_(frame_id) {
    if (inline_frame) flags_ |= kInlineFrame;
}

// The order matters: the node is flagged and taken out of the tree before the owner hears of it,
// so a walk from the root no longer meets it. The child nodes go last, and each runs these same
// steps for itself.
FrameNode::~FrameNode() {
    flags_ |= kBeingDeleted;
    Unlink();
    if (owner_) owner_->ForgetFrame(this);
    if (holder_) {
        // The member is cleared before the holder is deleted, so code that runs during the
        // deletion and asks this node for its document gets null, not a holder half torn down.
        DocumentHolder* holder = holder_;
        holder_ = nullptr;
        delete holder;
    }
    delete device_;
    device_ = nullptr;
    Children().DeleteAll();
}

// A null element is allowed and gets no id, as for a row of a frameset with both lists. The id has
// to be in the element for FindFrameElement to find it later.
int FrameNode::BindElement(MarkupElement* element, FrameSizeType size_type, int size_value, FrameNode* parent) {
    if (element &&
        element->SetAttr(kAttrFrameKey, kValueNumber, frame_id_, false, element->NamespaceIndex(), false) < 0)
        return kStatusOutOfMemory;
    InitFromElement(element, size_type, size_value, parent);
    return kStatusOk;
}

void FrameNode::InitFromElement(MarkupElement* element, FrameSizeType size_type, int size_value, FrameNode* parent) {
    border_width_ = 0;
    // The node may be initialised a second time, so the border starts out on and old edges are
    // dropped. ComputeBorderEdges sets the edges again once the node has its place in the tree.
    flags_ = (flags_ | kBorder) & ~kEdges;
    if (element) {
        const bool frameset = element->IsHtmlType(kTagFrameset);
        SetFlag(kFrameset, frameset);
        SetFlag(kNoResize, frameset || element->GetAttr(kAttrNoresize, kValueBoolean, 0, element->NamespaceIndex()));
        scrolling_ = static_cast<int>(NumberAttr(element, kAttrScrolling, kScrollingAuto));
        // Values outside 0 to 2 fall back to automatic scrollbars, so a stored 5 becomes
        // kScrollingAuto.
        if (scrolling_ < kScrollingNone || scrolling_ > kScrollingAuto) scrolling_ = kScrollingAuto;
        margin_width_ = static_cast<int>(NumberAttr(element, kAttrMarginwidth, kDefaultMargin));
        margin_height_ = static_cast<int>(NumberAttr(element, kAttrMarginheight, kDefaultMargin));
        const int spacing_key = HasAttr(element, kAttrFramespacing) ? kAttrFramespacing
                                : HasAttr(element, kAttrBorder)     ? kAttrBorder
                                                                    : kAttrNone;
        bool zero_width = false;
        // A width the element gives itself, FRAMESPACING before BORDER, replaces the parent's.
        // Zero also switches the border off and keeps the parent's flag from switching it on
        // again; a negative width counts as zero. FRAMEBORDER is read last and wins: BORDER=0
        // under a bordered parent gives no border, while BORDER=0 with FRAMEBORDER=1 sets kBorder
        // and leaves the width at 0.
        if (spacing_key != kAttrNone) {
            border_width_ = std::max(0, static_cast<int>(NumberAttr(element, spacing_key, 0)));
            zero_width = border_width_ == 0;
            if (zero_width) flags_ &= ~kBorder;
        } else {
            border_width_ = parent ? parent->border_width_ : kDefaultBorderWidth;
        }
        if (HasAttr(element, kAttrFrameborder))
            SetFlag(kBorder, element->GetAttr(kAttrFrameborder, kValueBoolean, 1, element->NamespaceIndex()) != 0);
        else if (parent && !zero_width)
            SetFlag(kBorder, parent->HasFlag(kBorder));
    } else {
        // Without an element the node stands for a row of a frameset: it divides its space, cannot
        // be resized and has no margins.
        flags_ |= kFrameset | kNoResize;
        margin_width_ = 0;
        margin_height_ = 0;
        scrolling_ = kScrollingAuto;
    }
    SetRect(0, 0, 0, 0);
    size_type_ = size_type;
    size_value_ = size_value;
    // This is a provisional orientation. BuildFrameset sets the real one afterwards, so a caller
    // that initialises a node again must set kRows after this call, not before.
    flags_ |= kRows;
}

// On failure the parts already made stay in the node, and its destructor releases them. A holder
// without a device is a valid result, for an element of another type or an owner that has no
// device itself.
int FrameNode::CreateDocumentHolder(MarkupElement* element, int frames_mode) {
    if (!owner_) return kStatusOk;
    if (element) {
        if (name_.SetText(GetFrameName(element)) < 0) return kStatusOutOfMemory;
    }
    holder_ = new (std::nothrow) DocumentHolder(owner_->DocumentBase::GetWindow(), frame_id_, owner_);
    if (!holder_) return kStatusOutOfMemory;
    const bool framed = element && element->IsHtml() &&
                        (element->Type() == kTagFrame || element->Type() == kTagIframe ||
                         element->Type() == kTagObject);
    DrawingDevice* parent_device = owner_->GetDrawingDevice();
    if (!framed || !parent_device) return kStatusOk;
    VELKA_RETURN_IF_FAILED(DrawingDevice::CreateForDocument(holder_, ScrollbarModeIn(frames_mode),
                                                            parent_device->GetViewWindow(), device_));
    holder_->SetDrawingDevice(device_);
    return kStatusOk;
}

int FrameNode::ScrollbarModeIn(int frames_mode) const {
    // Stacked frames, and expanded ones outside inline frames, are as large
    // as their documents: the window's view scrolls them.
    if (frames_mode == kFramesStacked || (frames_mode == kFramesExpanded && !HasFlag(kInlineFrame)))
        return kScrollingNone;
    return scrolling_;
}

// Works on this node alone, not on its children. kOwnRows remembers the orientation from the
// markup, so a columns frameset that was stacked gets its columns back when the mode returns to
// normal.
void FrameNode::FollowFramesMode(int frames_mode) {
    SetFlag(kRows, frames_mode == kFramesStacked || HasFlag(kOwnRows));
    SetRect(0, 0, 0, 0);
    if (device_) device_->SetScrollbarMode(ScrollbarModeIn(frames_mode));
}

const char16_t* FrameNode::GetFrameName(const MarkupElement* element) {
    if (!element) return nullptr;
    const auto* name =
        reinterpret_cast<const char16_t*>(element->GetAttr(kAttrName, kValueText, 0, element->NamespaceIndex()));
    // An empty NAME counts as none, so NAME="" with ID="menu" gives "menu".
    if (name && *name) return name;
    int length = 0;
    return element->GetId(length);
}

// Searches the owner's whole markup from the root on each call, in time that grows with the
// document. It gives null while the owner has no parser driver or no root element.
MarkupElement* FrameNode::FindFrameElement() const {
    ParserDriver* driver = owner_ ? owner_->GetParserDriver() : nullptr;
    MarkupElement* root = driver ? driver->GetRootElement() : nullptr;
    for (MarkupElement* element = root; element; element = element->NextActual()) {
        // Text nodes are passed over before an attribute is asked for. The fallback of -1 below
        // keeps a key without a number from matching an id counted up from 1.
        if (element->IsTextNode() || !element->HasAttr(kAttrFrameKey, element->NamespaceIndex())) continue;
        if (NumberAttr(element, kAttrFrameKey, -1) == frame_id_) return element;
    }
    return nullptr;
}

FrameNode* FrameNode::NextInTree(const FrameNode* top) const {
    if (FrameNode* child = FirstChildNode()) return child;
    // Climbs until an ancestor has a next sibling, and stops at top so that the walk stays inside
    // its subtree. If top holds B and D, and B holds C, the order is top, B, C, D: from C the
    // climb passes B and finds D, and from D it reaches top and ends.
    for (const FrameNode* node = this; node && node != top; node = node->ParentNode())
        if (FrameNode* next = node->NextSiblingNode()) return next;
    return nullptr;
}

DocumentBase* FrameNode::Document() const { return holder_ ? holder_->GetCurrentDocument() : nullptr; }

TopLevelDocument* FrameNode::TopDocument() const {
    return holder_ ? holder_->GetCurrentTopLevelDocument() : nullptr;
}

// Adds up the offsets to the root: a frame at 30 in a frameset at 100 gives 130. The sum is right
// only after the ancestors have been laid out.
int FrameNode::GetAbsoluteX() const {
    int x = 0;
    for (const FrameNode* node = this; node; node = node->ParentNode()) x += node->x_;
    return x;
}

int FrameNode::GetAbsoluteY() const {
    int y = 0;
    for (const FrameNode* node = this; node; node = node->ParentNode()) y += node->y_;
    return y;
}

// Covers this node and those below it. Rectangles must be set first, since this only hands them to
// the views; a negative width or height is passed on as 0.
void FrameNode::ApplyGeometry() {
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        if (!node->device_) continue;
        DrawingDevice* parent = owner_ ? owner_->GetDrawingDevice() : nullptr;
        const int scroll_x = parent ? parent->ToScreenLength(parent->GetScrollX()) : 0;
        const int scroll_y = parent ? parent->ToScreenLength(parent->GetScrollY()) : 0;
        node->device_->SetWindowGeometry(node->GetAbsoluteX(), node->GetAbsoluteY(), std::max(node->width_, 0),
                                         std::max(node->height_, 0), scroll_x, scroll_y, true, false);
    }
}

// Running out of memory is remembered but does not end the walk, so the remaining frames still
// change state. Other failures are dropped.
int FrameNode::SetShown(bool shown) {
    int answer = kStatusOk;
    // Clearing the mark lets Notify report this node again when it is loaded after being hidden.
    if (!shown) flags_ &= ~kMarkedLoaded;
    if (device_) device_->Show(shown, false, 0, 0, nullptr);
    if (DocumentBase* document = Document()) {
        // The document prepares while it still counts as shown, so this has to come before
        // SetShown.
        if (!shown) (void)document->PrepareHide();
        int status = document->SetShown(shown ? 1 : 0);
        if (status == kStatusOutOfMemory) answer = status;
    }
    for (FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode())
        if (child->SetShown(shown) == kStatusOutOfMemory) answer = kStatusOutOfMemory;
    return answer;
}

void FrameNode::ComputeBorderEdges() {
    flags_ &= ~kEdges;
    if (!HasFlag(kBorder)) return;
    if (HasFlag(kInlineFrame)) {
        flags_ |= kEdges;
        return;
    }
    bool top = false, bottom = false, left = false, right = false;
    // Each level adds the edges that face a sibling, and the axis of the parent decides which pair
    // they belong to. Take two rows whose first row has two columns: its right-hand frame gets a
    // left edge from its own level and a bottom edge from the row's level, and none at the top or
    // right.
    for (const FrameNode* node = this; node->ParentNode(); node = node->ParentNode()) {
        const bool rows = node->ParentNode()->HasFlag(kRows);
        bool& before = rows ? top : left;
        bool& after = rows ? bottom : right;
        if (node->PrevSiblingNode()) before = true;
        if (node->NextSiblingNode()) after = true;
    }
    SetFlag(kEdgeTop, top);
    SetFlag(kEdgeBottom, bottom);
    SetFlag(kEdgeLeft, left);
    SetFlag(kEdgeRight, right);
}

int FrameNode::FindFrameByName(const char16_t* name) const {
    if (!name || !*name) return -1;
    for (const FrameNode* node = this; node; node = node->NextInTree(this)) {
        // Framesets are not matched by name. A node's own name is tested before the frames inside
        // its document, so the outer one wins when both have the same name.
        if (!node->HasFlag(kFrameset) && !node->name_.IsEmpty() && std::u16string_view(node->name_.Text()) == name)
            return node->frame_id_;
        if (TopLevelDocument* document = node->TopDocument()) {
            int found = document->FindFrameByName(name);
            if (found >= 0) return found;
        }
    }
    return -1;
}

FrameNode* FrameNode::FindNode(int frame_id) {
    for (FrameNode* node = this; node; node = node->NextInTree(this))
        if (node->frame_id_ == frame_id) return node;
    return nullptr;
}

// A node with a document waits for that document; without one it needs the mark on each child. A
// node with neither counts as loaded at once, so an empty frameset does not hold up its parent.
int FrameNode::OnLoaded() {
    if (DocumentBase* document = Document()) {
        if (!document->IsLoaded(1)) return 0;
    } else {
        for (FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode())
            if (!child->HasFlag(kMarkedLoaded)) return 0;
    }
    return Notify();
}

int FrameNode::Notify() {
    // The mark makes the report happen once. Without it, a second call for the same node would
    // tell the parent, and in the end the owner, again.
    if (HasFlag(kMarkedLoaded)) return 0;
    flags_ |= kMarkedLoaded;
    if (FrameNode* parent = ParentNode()) return parent->OnLoaded();
    // The root of an inline frame ends here with 0; the root of a frameset tells the owner.
    return owner_ && !HasFlag(kInlineFrame) ? owner_->OnFramesLoaded() : 0;
}

// Asks the holders themselves, not the kMarkedLoaded marks, so the answer can differ from what
// OnLoaded has reported so far.
bool FrameNode::IsLoaded() const {
    if (holder_ && !holder_->IsLoaded()) return false;
    for (const FrameNode* child = FirstChildNode(); child; child = child->NextSiblingNode())
        if (!child->IsLoaded()) return false;
    return true;
}

bool FrameNode::IsShowingDone() const {
    for (const FrameNode* node = this; node; node = node->NextInTree(this)) {
        // Nodes without a holder or with children are passed over. A remaining leaf must have an
        // idle holder, and its top-level document, if it has one, must be done as well.
        if (!node->holder_ || node->FirstChildNode()) continue;
        if (node->holder_->LoadState() != DocumentHolder::kIdle) return false;
        TopLevelDocument* document = node->TopDocument();
        if (document && !document->IsShowingDone()) return false;
    }
    return true;
}

void FrameNode::StopLoading() {
    for (FrameNode* node = this; node; node = node->NextInTree(this))
        if (node->holder_) node->holder_->StopLoading(false, false);
}

void FrameNode::RemoveHistoryFrom(int number) {
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        if (!node->holder_) continue;
        // The holder drops its entries first, so the document asked next is the one that is
        // current after that.
        node->holder_->DropEntriesFrom(number, false);
        if (DocumentBase* document = node->Document()) document->RemoveHistoryFrom(number);
    }
}

void FrameNode::RemoveHistoryBefore(int number) {
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        if (!node->holder_) continue;
        node->holder_->DropEntriesBefore(number, false);
        if (DocumentBase* document = node->Document()) document->RemoveHistoryBefore(number);
    }
}

void FrameNode::CompactHistoryNumbers(int& highest, int& shift, int& lowest_seen, int& highest_seen) {
    // The four references run through the holders in tree order, each continuing with the values
    // the one before left.
    for (FrameNode* node = this; node; node = node->NextInTree(this))
        if (node->holder_) node->holder_->RenumberEntries(highest, shift, lowest_seen, highest_seen);
}

void FrameNode::MoveInHistory(int number) {
    for (FrameNode* node = this; node; node = node->NextInTree(this))
        if (node->holder_ && !node->FirstChildNode()) node->holder_->MoveInHistory(number, false);
}

int FrameNode::FindHistoryEntry(int number, int forward) {
    for (FrameNode* node = this; node; node = node->NextInTree(this))
        if (node->holder_ && node->holder_->HasHistoryNumber(number, forward)) return 1;
    return 0;
}

void FrameNode::Reload() {
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        DocumentBase* document = node->Document();
        // A node with a document also has a holder, so the calls below need no test of their own.
        // Nodes with children are left to their leaves.
        if (!document || node->FirstChildNode()) continue;
        UrlHandle referrer;
        node->holder_->GetUrl(true, referrer);
        DocumentHolder::LoadArguments arguments;
        arguments.reload = true;
        UrlHandle url = document->Url();
        node->holder_->ReportError(node->holder_->LoadUrl(url, referrer, arguments));
    }
}

int FrameNode::PassUrlMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    int answer = 0;
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        if (!node->holder_) continue;
        int status = node->holder_->HandleMessage(message, first, second);
        // Only negative answers are kept, and of these the first. The message still goes to the
        // remaining holders.
        if (status < 0 && answer == 0) answer = status;
    }
    return answer;
}

bool FrameNode::IsShowingUrl(UrlRecord* record) {
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        if (!node->holder_) continue;
        const UrlHandle& current = node->holder_->CurrentUrl();
        // Records are compared by address after the frame's URL is resolved to its final record.
        // The frame's own document is asked next, as it may show the record deeper inside.
        if (!current.IsEmpty() && current.Record()->GetFinalRecord(true) == record) return true;
        if (DocumentBase* document = node->Document(); document && document->IsShowingUrl(record, 1)) return true;
    }
    return false;
}

int FrameNode::SetImageMode(int show_images, int load_images, int document_mode, int flags) {
    int answer = 0;
    for (FrameNode* node = this; node; node = node->NextInTree(this)) {
        DocumentBase* document = node->Document();
        // Later documents still get the mode after one runs out of memory; other failures are not
        // reported.
        if (document && document->SetImageMode(show_images, load_images, document_mode, flags) == kStatusOutOfMemory)
            answer = kStatusOutOfMemory;
    }
    return answer;
}

void FrameNode::SetActive(int active) {
    for (FrameNode* node = this; node; node = node->NextInTree(this))
        if (DocumentBase* document = node->Document()) document->SetActive(active);
}

}  // namespace velka
