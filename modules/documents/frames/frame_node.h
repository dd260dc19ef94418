#pragma once

#include <cstdint>

#include "core/containers/list_tree_node.h"
#include "core/text/uni_text.h"
#include "documents/frames/frame_extents.h"

namespace velka {

class DocumentBase;
class DocumentHolder;
class DrawingDevice;
class MarkupElement;
class TopLevelDocument;
class UrlHandle;
class UrlRecord;

// The ids a window gives its frames and the number of frame nodes it
// holds.
struct FrameCounter {
    // A window holds at most this many frame nodes.
    static constexpr int kMaxNodes = 100;
    int next_id = 1;
    int nodes = 0;
};

// The URL a frame's element names: SRC, or DATA of an OBJECT; empty
// without one.
void GetFrameSourceUrl(const MarkupElement* element, UrlHandle& out);

// One rectangle of a window's frames: an inner node is a frameset (or an
// anonymous row of a frameset with both ROWS and COLS) that divides its
// rectangle among its children; a leaf is a frame with a document holder
// and drawing device of its own, so its own document, window history and
// view. Positions are relative to the parent node, in screen pixels. The
// node's FRAME, FRAMESET, IFRAME or OBJECT element carries the node's id
// in its frame-key attribute. Main thread only.
class FrameNode : public ListTreeNode {
public:
    // Flags.
    static constexpr std::uint32_t kRows = 0x1;
    static constexpr std::uint32_t kFrameset = 0x2;
    static constexpr std::uint32_t kInlineFrame = 0x4;
    static constexpr std::uint32_t kBorder = 0x8;
    static constexpr std::uint32_t kEdgeTop = 0x10;
    static constexpr std::uint32_t kEdgeLeft = 0x20;
    static constexpr std::uint32_t kEdgeRight = 0x40;
    static constexpr std::uint32_t kEdgeBottom = 0x80;
    static constexpr std::uint32_t kEdges = 0xF0;
    static constexpr std::uint32_t kNoResize = 0x100;
    // A node being deleted never becomes the active frame.
    static constexpr std::uint32_t kBeingDeleted = 0x800;
    static constexpr std::uint32_t kOwnRows = 0x8000;
    static constexpr std::uint32_t kMarkedLoaded = 0x400000;

    // A frame's scrollbar modes (SCROLLING).
    static constexpr int kScrollingNone = 0;
    static constexpr int kScrollingAlways = 1;
    static constexpr int kScrollingAuto = 2;

    // Frames modes of the owning document.
    static constexpr int kFramesNormal = 0;
    static constexpr int kFramesStacked = 1;
    static constexpr int kFramesExpanded = 2;

    // Answers of the tree walks.
    static constexpr int kNoElement = -4090;
    static constexpr int kIsFrame = 7;

    // A node of the id shown in the owning document; BindElement ties it to
    // its element.
    FrameNode(int frame_id, TopLevelDocument* owner, bool inline_frame);
    ~FrameNode() override;
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;

    // Writes the node's id into the element's frame-key attribute and takes
    // the element's attributes: 0, or -2.
    [[nodiscard]] int BindElement(MarkupElement* element, FrameSizeType size_type, int size_value, FrameNode* parent);

    // Takes the element's attributes again (a rebuilt frameset keeps the
    // node): frameset or frame, scrolling, margins, border width and
    // whether the border is drawn; the size entry and the parent's
    // borders.
    void InitFromElement(MarkupElement* element, FrameSizeType size_type, int size_value, FrameNode* parent);
    // Makes the frame's holder and, for a FRAME, IFRAME or OBJECT element,
    // its drawing device inside the parent's view: 0, or a failure status.
    // A node of no document gets neither.
    [[nodiscard]] int CreateDocumentHolder(MarkupElement* element, int frames_mode);
    // After the owner's frames mode changed: rows when stacking, else the
    // frameset's own orientation; no place or size until laid out again;
    // the view's scrollbars as the mode lets them be.
    void FollowFramesMode(int frames_mode);

    // The node's element: the element of the owning document whose frame
    // key is the node's id; null when none.
    MarkupElement* FindFrameElement() const;
    // The element's NAME, else its ID; null when it has neither.
    static const char16_t* GetFrameName(const MarkupElement* element);

    FrameNode* ParentNode() const { return static_cast<FrameNode*>(Parent()); }
    FrameNode* FirstChildNode() const { return static_cast<FrameNode*>(FirstChild()); }
    FrameNode* NextSiblingNode() const { return static_cast<FrameNode*>(NextSibling()); }
    FrameNode* PrevSiblingNode() const { return static_cast<FrameNode*>(PrevSibling()); }
    // The next node in tree order below `top` (null at its end).
    FrameNode* NextInTree(const FrameNode* top) const;

    int Id() const { return frame_id_; }
    std::uint32_t Flags() const { return flags_; }
    bool HasFlag(std::uint32_t flag) const { return (flags_ & flag) != 0; }
    void SetFlag(std::uint32_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }
    FrameSizeType SizeType() const { return size_type_; }
    int SizeValue() const { return size_value_; }
    int Scrolling() const { return scrolling_; }
    int MarginWidth() const { return margin_width_; }
    int MarginHeight() const { return margin_height_; }
    int BorderWidth() const { return border_width_; }
    TopLevelDocument* Owner() const { return owner_; }
    DocumentHolder* Holder() const { return holder_; }
    DrawingDevice* Device() const { return device_; }
    const char16_t* Name() const { return name_.Text(); }
    // A script renames the frame; 0 or -2.
    [[nodiscard]] int SetName(const char16_t* name) { return name_.SetText(name); }
    // The holder's current document, null without one.
    DocumentBase* Document() const;
    // The current document when it is a top-level document.
    TopLevelDocument* TopDocument() const;

    // Geometry, in screen pixels.
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int AssignedWidth() const { return assigned_width_; }
    int AssignedHeight() const { return assigned_height_; }
    int GetAbsoluteX() const;
    int GetAbsoluteY() const;
    void SetRect(int x, int y, int width, int height) {
        x_ = x;
        y_ = y;
        width_ = width;
        height_ = height;
    }
    void SetAssignedSize(int width, int height) {
        assigned_width_ = width;
        assigned_height_ = height;
    }
    void SetHeight(int height) { height_ = height; }
    void SetWidth(int width) { width_ = width; }
    // The frame's view goes to the node's place in the view of the owning
    // document (less that view's scroll position), and takes its size; the
    // document gets the size. Then every child likewise.
    void ApplyGeometry();
    // Shows or hides the views of the frames; a shown frame's document is
    // shown, a hidden one's hidden. -2 when a document ran out of memory.
    [[nodiscard]] int SetShown(bool shown);

    // Borders drawn around a leaf frame: an inline frame has all four, a
    // frame of a frameset those edges that touch a neighbour.
    void ComputeBorderEdges();

    // Building (frame_node_build.cpp): the children of a frameset node from
    // its FRAMESET element, ids taken from the window's counter: 0, kIsFrame for a FRAME, kNoElement for
    // anything else, or -2. A frameset with both ROWS and COLS gets a row
    // node for each ROWS entry, holding the frames of that row.
    [[nodiscard]] int BuildFrameset(MarkupElement* element, FrameCounter& counter, int frames_mode, int depth);
    // Shares the frameset's rectangle among its children (stacked frames
    // take the full width and keep their heights), then the children do
    // the same; with load every leaf frame opens its element's URL. The
    // stacked height of a frameset is the sum of its children's.
    [[nodiscard]] int LoadFrames(bool load, int frames_mode);

    // The id of the frame of that name at or below this node; -1 when none
    // or for an empty name.
    int FindFrameByName(const char16_t* name) const;
    // The node of the id at or below this node (not inside the documents
    // of the frames); null when none.
    FrameNode* FindNode(int frame_id);

    // Readiness: a leaf is loaded once its document is; an inner node once
    // every child is. The root's change tells the owning document.
    int OnLoaded();
    bool IsLoaded() const;

    // The leaf frames' holders and documents (every node's holder for the
    // history and stop methods).
    void StopLoading();
    void RemoveHistoryFrom(int number);
    void RemoveHistoryBefore(int number);
    void CompactHistoryNumbers(int& highest, int& shift, int& lowest_seen, int& highest_seen);
    void MoveInHistory(int number);
    int FindHistoryEntry(int number, int forward);
    void Reload();
    // Passes a URL message to every frame's holder: the first answer that
    // is not 0.
    int PassUrlMessage(unsigned message, std::uintptr_t first, std::intptr_t second);
    // Whether any frame shows the record.
    bool IsShowingUrl(UrlRecord* record);
    void SetActive(int active);
    // Passes the window's image mode to the documents of the frames: 0 or
    // -2.
    int SetImageMode(int show_images, int load_images, int document_mode, int flags);
    // The frames' documents are not done showing (loading, laying out).
    bool IsShowingDone() const;

private:
    // The scrollbar mode of the node's view in the owner's frames mode.
    int ScrollbarModeIn(int frames_mode) const;
    // The node's own document loaded: marks and tells upwards.
    int Notify();
    // A new child node for the element (none for a row of a frameset with
    // both ROWS and COLS) with its size entry: null without failure once
    // the window holds the most frames it may.
    [[nodiscard]] int AddChild(MarkupElement* element, FrameSizeType type, int value, FrameCounter& counter,
                               int frames_mode, FrameNode*& out);
    void ShareAmongChildren(int frames_mode);

    std::uint32_t flags_ = kOwnRows;
    int scrolling_ = kScrollingAuto;
    int margin_width_ = 0;
    int margin_height_ = 0;
    int border_width_ = 0;
    DocumentHolder* holder_ = nullptr;
    TopLevelDocument* owner_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    int assigned_width_ = 0;
    int assigned_height_ = 0;
    int frame_id_;
    FrameSizeType size_type_ = FrameSizeType::kPixels;
    int size_value_ = 0;
    DrawingDevice* device_ = nullptr;
    UniText name_;
};

}  // namespace velka
