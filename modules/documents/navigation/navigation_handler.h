#pragma once

#include <memory>

#include "documents/navigation/element_filter.h"
#include "documents/navigation/navigation_candidate_store.h"
#include "documents/navigation/navigation_engine.h"

namespace velka {

class BrowserWindow;
class ContentDocument;
class DocumentBase;
class WindowHistoryEntry;

// Moves a window's keyboard highlight with the direction keys between the
// links, image-map areas, form controls, buttons and scrollable areas of
// its page and of the frames and inline frames it shows; a scrollable area
// is paged through before the highlight leaves it. In the normal layout the geometric
// engine chooses the best candidate in the direction; in the narrow
// single-column layout right and left step through the candidates in
// reading order, and up and down scroll the page by "Scroll Step
// Handheld" percent with the highlight following when it left the view.
// With nothing in a direction the view scrolls by "Scroll Step" percent.
// The position is saved in the window's history entry, so that going back
// to a page highlights the same candidate again. A page whose layout is
// pending is not navigated: the highlight is placed once it is laid out.
// Owned by its window; main thread only.
class NavigationHandler {
public:
    explicit NavigationHandler(BrowserWindow* window);
    ~NavigationHandler();
    NavigationHandler(const NavigationHandler&) = delete;
    NavigationHandler& operator=(const NavigationHandler&) = delete;

    // Makes the engine of the window's layout: 0, or -2.
    [[nodiscard]] int Init();

    // The direction key (kNavigateRight .. kNavigateDown): 1 when the
    // highlight moved or the view scrolled, 0 when nothing lies in the
    // direction and nothing could scroll, -1 while the page's layout is
    // pending (the highlight is placed once it is laid out).
    int Move(int direction);
    // A move through the candidates of one kind only (the filter stays
    // selected).
    int MoveWithFilter(ElementFilter::Kind kind, int direction);
    // Selects a filter; with apply a highlight the filter refuses moves
    // on to the next candidate it accepts.
    void SetFilter(ElementFilter::Kind kind, bool apply);
    const ElementFilter& GetFilter() const { return ElementFilter::Of(filter_); }

    // The action key on a text field, password field, list or text area
    // that a move highlighted: the control takes the keyboard focus and
    // opens (a drop-down list shows its options). 1 when it did, 0 when
    // no such control waits for it.
    int CommitPendingFocus();

    // Highlights the candidate saved in the window's history entry (a page
    // shown again): 0, or -1 while the page's layout is pending.
    int HighlightCurrent(bool scroll);
    // A page was laid out: a highlight that waited for it is placed.
    void RetryPendingHighlight();
    // A document goes away: nothing of it is kept.
    void OnDocumentGone(const DocumentBase* document);
    // The store and the position are rebuilt before the next use.
    void MarkNeedsSync() { needs_sync_ = true; }

    MarkupElement* GetCurrentElement() const;
    TopLevelDocument* GetCurrentDocument() const;
    bool IsListMode() const { return list_mode_; }
    const NavigationCandidateStore& Store() const { return store_; }

private:
    // The engine of the window's layout mode, made anew when the mode
    // changed: false when that failed.
    bool UpdateEngine();
    TopLevelDocument* WindowDocument() const;
    WindowHistoryEntry* Entry() const;
    // Brings the store up to date for the window's page: 0, -1 without a
    // page or while its layout is pending, or -2.
    int EnsureSynced();
    // Takes the position saved in the history entry.
    void RestorePosition();
    void SavePosition();
    int MoveTo(int direction);
    // Searches in the direction, scrolling the view when nothing is found:
    // whether a result was found.
    bool FindNext(NavigationResult& result, int direction);
    bool Search(NavigationResult& result, int direction, bool from_current_frame, const StartPoint* start);
    // When the current candidate is a scrollable area or lies in one and
    // the result leaves that area: the area (or one around it) that can
    // still move scrolls a page in the direction, and the result becomes
    // what it shows now in the direction, else the area itself. Whether an
    // area scrolled.
    bool PageArea(NavigationResult& result, int direction);
    // Scrolls the element's scrollable area a page in the direction:
    // whether it moved.
    static bool ScrollArea(MarkupElement* element, int direction);
    // Scrolls the document's view by the scroll step in the direction
    // (once per move): 1 when it moved.
    int ScrollInDirection(int direction, DocumentBase* document);
    // The up and down keys of the list layout.
    int ScrollAndRefind(bool up);
    // Highlights a result's element in its page.
    void Show(const NavigationResult& result, bool scroll_into_view);
    // Highlights a form control, button or scrollable area; a text field,
    // password field, list or text area waits for the action key to take
    // the keyboard.
    void FocusElement(ContentDocument* content, MarkupElement* element);
    // Takes the highlight away from the current page.
    void Hide();
    // A control of the shown page that holds the keyboard gives it back
    // to the page, as the user's move (the control hears blur).
    void ReleaseControlFocus();
    // A move left the candidate of that frame number and index for the
    // current one: the element left hears the pointer go out, the one
    // entered hears it move over it, as if the pointer followed.
    void SendHoverEvents(int from_frame, int from_index);
    // Tells the user interface when the highlighted element is another
    // than before the move.
    void ReportChange(const MarkupElement* before);
    // Whether the current candidate still touches its frame's view.
    bool IsHighlightVisible() const;
    // The keyboard (the action key) goes to the frame of the document.
    void FollowFrame(int frame);
    // In the single column, the frame of a frameset that the user made
    // active becomes the current one (with nothing highlighted yet).
    void FollowActiveFrame();
    static ContentDocument* ContentOf(TopLevelDocument* document);

    BrowserWindow* window_;
    std::unique_ptr<NavigationEngine> engine_;
    NavigationCandidateStore store_;
    // The window's page as last seen, and the page whose content document
    // shows the highlight.
    TopLevelDocument* document_ = nullptr;
    TopLevelDocument* shown_document_ = nullptr;
    ElementFilter::Kind filter_ = ElementFilter::Kind::kDefault;
    int horizontal_step_ = 0;
    int vertical_step_ = 0;
    bool needs_sync_ = true;
    bool scrolled_this_move_ = false;
    bool retry_pending_ = false;
    bool list_mode_ = false;
    // A direction key pressed while the page's layout was pending.
    int pending_direction_ = -1;
    // The highlighted control takes the keyboard focus on the action key.
    bool pending_focus_ = false;
};

}  // namespace velka
