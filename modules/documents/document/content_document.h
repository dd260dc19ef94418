#pragma once

#include <cstdint>

#include "documents/document/document_base.h"
#include "layout/walkers/text_selection.h"

namespace velka {

class DocumentTree;
class MarkupElement;
class MemoryPool;
class ParserDriver;
class TopLevelDocument;
struct Rect;
struct TextContrast;

// Where a rectangle must come into the view.
enum class ScrollAlign : int {
    // Only as far as needed, centred on the axis that moves.
    kNearest = 0,
    // Its top at the top of the view.
    kTop = 1,
    // Its bottom at the bottom of the view.
    kBottom = 2,
};

// The geometry of one scroll request in document units: the rectangle, the
// current scroll position, the document's and the view's sizes.
struct ScrollGeometry {
    int x, y, width, height;
    int scroll_x, scroll_y;
    int document_width, document_height;
    int view_width, view_height;
};

// The view of a page that is not a frameset: it paints the element tree of
// its top-level document, scrolls rectangles and elements into view, keeps
// the keyboard highlight (the link, form control or element the user moved
// to), the hovered and pressed elements of the :hover and :active styles,
// the focused form element, and moves the highlight in tab order. Every
// element it remembers carries the registration mark, so that the element
// tree tells it (ForgetElement) before such an element goes. Main thread
// only.
class ContentDocument : public DocumentBase {
public:
    // The mark of an element that a content document remembers.
    static constexpr std::uint32_t kRememberedMark = 0x20000000;

    // Document event numbers sent when the highlight moves.
    static constexpr int kEventFocus = 24;
    static constexpr int kEventBlur = 25;

    ContentDocument(TopLevelDocument* owner, DocumentHolder* holder, const UrlHandle& url, int width, int height,
                    int frame_id);
    ~ContentDocument() override;

    // Makes the document's memory pool: 0, or -2 (the caller deletes the
    // half-made document).
    [[nodiscard]] int Init();
    // The view of the owner's page, with the owner's holder, URL, visible
    // size and frame id: 0 with the document, or -2. The top-level
    // document's maker of content documents (GlobalContentDocumentMaker).
    [[nodiscard]] static int Create(TopLevelDocument* owner, DocumentBase*& out);

    // The document interface.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    DocumentHolder* GetHolderForFrameId(int frame_id) override;
    [[nodiscard]] int LoadDocument(const UrlHandle& url, bool keep_inline_loads, bool drop_scripts) override;
    int GetKind() override { return kKindContent; }
    int GetDocumentWidth() override;
    int GetDocumentHeight() override;
    int Unload(int keep_state) override;
    int StopLoading(int stop_all) override;
    [[nodiscard]] int SetShown(int shown) override;
    DocumentBase* GetDocumentForFrameId(int frame_id) override;
    bool HasScrollDependentContent() override { return scroll_dependent_content_ != 0; }
    bool HasFixedContent() override { return fixed_content_ != 0; }
    [[nodiscard]] int HandleUrlMessage(unsigned message, UrlRecord* record, std::intptr_t second) override;
    [[nodiscard]] int GoToFragment(const char16_t* name) override;

    // Paints the page's boxes (2), or the background without a laid-out
    // root (kNotDone); -2 when memory ran out while painting.
    [[nodiscard]] int Paint(const Rect& rect, DrawingDevice* device) override;
    // The text contrast of the window's layout mode: in the small-screen
    // modes text too close to its background in luminance is repainted in
    // the mode's light or dark colour.
    TextContrast GetTextContrast() const;

    // The scroll position that brings a rectangle into the view: false when
    // nothing is to change (or the alignment is unknown), else the new
    // position in new_x and new_y.
    static bool ComputeScroll(const ScrollGeometry& geometry, ScrollAlign align, int& new_x, int& new_y);
    // Scrolls the document (with do_scroll) so that the rectangle comes
    // into the view; whether a position was computed.
    int ScrollToRect(int x, int y, int width, int height, bool do_scroll, ScrollAlign align);
    // Scrolls the element's box into the view; 0 without an element or a
    // box rectangle.
    int ScrollToElement(MarkupElement* element, ScrollAlign align);

    // The element under the pointer and the pressed element: the nearest
    // ancestor-or-self with hover-dependent style is repainted when it
    // changes.
    void SetHoverElement(MarkupElement* element);
    void SetActiveElement(MarkupElement* element);
    MarkupElement* HoverElement() const { return hover_element_; }
    MarkupElement* ActiveElement() const { return active_element_; }
    MarkupElement* HoverStyled() const { return hover_styled_; }
    MarkupElement* ActiveStyled() const { return active_styled_; }

    // The pointer over the view at a document point: moving sets the hover
    // element and shows the link under it in the status line, a press sets
    // the active element, and a release on the pressed element activates
    // it. Over an image with a map the AREA under the point stands for the
    // image.
    void HandlePointer(PointerAction action, int x, int y, int modifiers) override;
    // The element (or text node) whose box lies under the document point;
    // the document element for the root's own box; null when nothing is
    // hit.
    MarkupElement* ElementAtPoint(int x, int y);
    // The action key on an element (the highlight target when null): a
    // checkbox toggles, a radio button is checked, a text control, list or
    // text area takes the keyboard, anything else is clicked. kHandled,
    // kNotApplicable, or a negative status.
    [[nodiscard]] int ActivateElement(MarkupElement* element, int modifiers);
    // Resets the controls of the form of that number to their initial
    // values: 0, or the status of the first control that failed.
    [[nodiscard]] int ResetForm(int form_number);

    // The form element that holds the keyboard focus; without one the
    // element the user sees highlighted.
    void SetFocusedElement(MarkupElement* element);
    MarkupElement* GetFocusedElement() const { return focused_element_ ? focused_element_ : focus_highlight_; }
    // Moves the highlight as the user sees it to the element (repainting
    // the old and the new one); the element becomes where navigation
    // stands.
    void SetFocusHighlight(MarkupElement* element, int refresh);
    // Forgets the highlight as the user sees it, nothing else.
    void ClearHighlight();
    void SetHighlightTarget(MarkupElement* element);
    // Takes the old highlight away first when one is shown.
    void SetHighlightTargetFresh(MarkupElement* element);
    // Frames the element's widget as highlighted (a form control the
    // highlight stands on).
    void SetWidgetHighlight(MarkupElement* element);
    // The element tree removes an element this document remembers: every
    // field that holds it lets go.
    void ForgetElement(MarkupElement* element);

    // Highlights an element (a link, form control, button or replaced
    // element): 1 when the highlight shows something.
    int HighlightElement(MarkupElement* element, int send_event, int focus_widget, int scroll_into_view, int refresh);
    // Takes the highlight away; with notify the element that heard focus
    // from it hears blur, and the body focus.
    void RefreshHighlight(int notify, int refresh);
    // The highlight moves on to the element: the one that heard focus
    // from it hears blur now, unless it is that element.
    void BlurHighlightFor(MarkupElement* element);
    // The element heard focus from elsewhere (a script focused it): it
    // hears blur when the highlight leaves it.
    void NoteFocusHeard(MarkupElement* element) { Remember(focus_heard_, element); }
    // Highlights an element for the keyboard (mode 1: the user moved):
    // form controls take the focus, links and buttons the highlight. 1
    // when the element holds the highlight.
    int HighlightForKeyboard(MarkupElement* element, int mode, int refresh);
    // Moves the highlight to the next (previous) element in tab order: 1
    // when one took it.
    int MoveByTabIndex(bool forward) override;
    // Moves the highlight to the next (previous) candidate in document
    // order, wrapping once: links (link_mode, or A with a link URL when
    // both types are A), headings (H1 to H6: also ordinary elements with
    // larger text than the body's and 4 to 79 characters of text), or any
    // element of a type in the range. An image with a USEMAP stands for
    // the areas of its map, one by one, while images are shown. A
    // highlight scrolled out of view starts again from the view. 1 when
    // one took the highlight.
    int MoveHighlight(int first_type, int last_type, bool forward, bool link_mode) override;
    // Moves the highlight to the next (previous) block with text of its
    // own (4 characters at least); 1 when one took it.
    int MoveToNextTextBlock(bool forward) override;
    // The action key on the highlighted element; kNotApplicable without
    // one.
    [[nodiscard]] int OpenHighlightedElement(int modifiers) override;
    // Empties the text selection that shows a highlighted link or block.
    void ClearHighlightSelection();
    // Marks the selection's text boxes again: a layout that made new boxes
    // for the page (shown again, say) left them unmarked.
    void RemarkHighlightSelection() { MarkSelectedBoxes(true); }
    // The selection over the highlighted link's or block's text.
    const LayoutTextSelection& LinkSelection() const { return link_selection_; }
    // Invalidates the highlighted element's area (draw: paints its frame).
    void InvalidateHighlight(bool draw);

    MarkupElement* GetHighlightedElement() const { return nav_element_; }
    MarkupElement* HighlightTarget() const { return highlight_target_; }
    MarkupElement* FocusHighlight() const { return focus_highlight_; }
    int Finished() const { return finished_; }
    int AwaitingFinish() const { return awaiting_finish_; }
    TopLevelDocument* Owner() const { return owner_; }

    // The root of the element tree and the body, null before parsing.
    MarkupElement* GetRootElement() const;
    MarkupElement* GetBodyElement() const;
    // The box rectangle of an element in document coordinates: false when
    // it has none.
    bool GetElementRect(MarkupElement* element, Rect& out) const;

private:
    ParserDriver* Driver() const;
    // Stores an element in a field, marking the new one and unmarking the
    // old one unless another field still holds it.
    void Remember(MarkupElement*& field, MarkupElement* element);
    bool IsRemembered(const MarkupElement* element) const;
    // The nearest ancestor-or-self that carries hover-dependent style.
    static MarkupElement* FindStyledAncestor(MarkupElement* element);
    void ChangeStyledPair(MarkupElement*& element_field, MarkupElement*& styled_field, MarkupElement* element);
    void RepaintElement(MarkupElement* element);
    void SendEvent(MarkupElement* element, int event);
    void ReportError(int status);
    // Reports an out-of-memory status; others are dropped.
    void ReportFailure(int status);
    // Whether the element is a candidate of a MoveHighlight walk.
    bool IsLinkCandidate(MarkupElement* element, bool links_only);
    bool IsHeadingCandidate(MarkupElement* element, int body_font_size);
    // Highlights the first (last) area of the map an image uses: 1 when
    // one took the highlight.
    int HighlightMapArea(MarkupElement* image, bool forward);
    // Selects the whole words of an element's text (the highlight of a
    // link, heading or block), and repaints what the selection covers.
    void SelectText(MarkupElement* element);
    void RepaintSelection();
    // Marks (or unmarks) the laid-out text boxes the selection covers.
    void MarkSelectedBoxes(bool selected);
    // Shows the link an A leads to as the window's link information.
    void ShowLinkOf(MarkupElement* link);
    // Shows a map area the keyboard moved to by its ALT text and its TITLE
    // as the window's link information.
    void ShowAreaInfo(MarkupElement* area);
    // Whether an element can take the highlight in tab order, and its
    // index (its TABINDEX, 0 when absent).
    bool IsTabStop(MarkupElement* element) const;
    static int TabIndexOf(const MarkupElement* element);

    TopLevelDocument* owner_;
    MemoryPool* pool_ = nullptr;
    MarkupElement* nav_element_ = nullptr;
    MarkupElement* nav_area_ = nullptr;
    MarkupElement* widget_element_ = nullptr;
    int widget_highlight_ = 0;
    MarkupElement* hover_element_ = nullptr;
    MarkupElement* hover_styled_ = nullptr;
    MarkupElement* active_element_ = nullptr;
    MarkupElement* active_styled_ = nullptr;
    int images_shown_ = 0;
    LayoutTextSelection link_selection_;
    int finished_ = 0;
    int awaiting_finish_ = 1;
    int finish_done_ = 0;
    MarkupElement* focus_highlight_ = nullptr;
    MarkupElement* highlight_target_ = nullptr;
    MarkupElement* focused_element_ = nullptr;
    // The element that heard focus when the highlight reached it.
    MarkupElement* focus_heard_ = nullptr;
    int area_highlighted_ = 0;
    int fixed_content_ = 0;
    int scroll_dependent_content_ = 0;
};

}  // namespace velka
