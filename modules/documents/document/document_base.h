#pragma once

#include <cstdint>

#include "core/memory/cached_document.h"
#include "core/messages/message_target.h"
#include "documents/window/progress_info.h"
#include "platform/windows/view_pointer_listener.h"
#include "url/records/url_handle.h"

namespace velka {

class BrowserWindow;
class DocumentHolder;
class DrawingDevice;
class FormFieldObject;
class MarkupElement;
class MessageDispatcher;
class UrlRecord;
struct Rect;

// The frame id a resolved target name gives for a new window.
inline constexpr int kNewWindowFrame = -2;

// The base of every document: a top-level document (the document of a
// window or frame) or a content document (the view of a page inside it). A
// document belongs to one holder, keeps the view size and scroll position of
// its part of the window, its frame id (-1 for a window's own document) and
// its URL. The virtual interface is how holders, frames, windows and
// navigation talk to any document; the defaults here do nothing or answer
// "not applicable" (2) unless a behaviour is written beside them.
class DocumentBase : public MessageTarget, public CachedDocument {
public:
    // Kinds answered by GetKind.
    static constexpr int kKindBase = 0;
    static constexpr int kKindContent = 1;
    static constexpr int kKindTopLevel = 6;

    // Answers of document methods besides the shared statuses.
    static constexpr int kNotApplicable = 2;
    static constexpr int kHandled = 3;
    static constexpr int kNotDone = -4096;

    // Holds one "used" count of a unique URL record for its whole life.
    DocumentBase(DocumentHolder* holder, const UrlHandle& url, int width, int height, int frame_id);
    ~DocumentBase() override;
    DocumentBase(const DocumentBase&) = delete;
    DocumentBase& operator=(const DocumentBase&) = delete;

    // A document that is not shown holds nothing the memory manager could
    // take here.
    [[nodiscard]] int FreeCachedContent(int flag) override;

    virtual DocumentHolder* GetActiveHolder();
    virtual DocumentHolder* GetHolderForFrameId(int frame_id);
    // Shows a new URL from the start: 0, or a failure status.
    [[nodiscard]] virtual int LoadDocument(const UrlHandle& url, bool keep_inline_loads, bool drop_scripts);
    virtual int GetKind() { return kKindBase; }
    [[nodiscard]] virtual int PrepareHide() { return 0; }
    // The document's view gained or lost the keyboard: 0, or a failure
    // status.
    [[nodiscard]] virtual int OnFocus() { return 0; }
    [[nodiscard]] virtual int OnBlur() { return 0; }
    virtual void SetScrollX(int x, int repaint, int spare);
    virtual void SetScrollY(int y, int repaint, int spare);
    virtual int SetSize(int width, int height, int reformat, int quiet);
    virtual int GetDocumentWidth() { return 0; }
    virtual int GetDocumentHeight() { return 0; }
    // The layout pages of a page, and the sum of their heights.
    virtual int GetPageCount() { return 0; }
    virtual int GetPagesHeight() { return 0; }
    virtual void GetRefreshUrl(UrlHandle& out);
    // Starts the holder's refresh timer for the page's META refresh: 0, or
    // a failure status.
    [[nodiscard]] virtual int StartClientRefresh() { return 0; }
    virtual const char16_t* GetTitle() { return nullptr; }
    virtual int Unload(int keep_state);
    virtual int StopLoading(int stop_all);
    [[nodiscard]] virtual int StartParsing() { return kNotApplicable; }
    virtual int NeedsReload(int mode);
    virtual bool IsLoaded(int flag);
    virtual bool IsBusy() { return false; }
    virtual void SetActive(int active);
    [[nodiscard]] virtual int SetShown(int shown);
    virtual int SetImageMode(int show_images, int load_images, int document_mode, int flags);
    virtual bool IsShowingUrl(UrlRecord* record, int follow_redirects);
    virtual DocumentBase* GetDocumentForFrameId(int frame_id);
    virtual bool IsFrameset() { return false; }
    virtual void CollectInlineLoadCounts(InlineLoadCounts& counts);
    virtual void CollectLoadProgress(ProgressInfo& progress);
    virtual void UpdateLinksToUrl(const UrlHandle& url);
    // Resolves the special target names in place: a consumed name becomes
    // null; frame_id is changed as the name says.
    virtual void ResolveTargetName(const char16_t*& name, int& frame_id);
    virtual bool IsEmptyDocument() { return true; }
    virtual void StartPendingFrameLoad(UrlRecord* record, int value);
    virtual bool HasScrollDependentContent() { return false; }
    virtual bool HasFixedContent() { return false; }
    virtual bool HasBlinkingText() { return false; }
    virtual void RepaintBlinkingText() {}
    virtual int UpdateViewSize(int flag);
    [[nodiscard]] virtual int HandleUrlMessage(unsigned message, UrlRecord* record, std::intptr_t second);
    // The history of the document's frames follows the holder's: these
    // reach every frame holder; a document without frames has none.
    virtual void RemoveHistoryFrom(int number);
    virtual void RemoveHistoryBefore(int number);
    virtual void CompactHistoryNumbers(int& highest, int& shift, int& lowest_seen, int& highest_seen);
    virtual int FindHistoryEntry(int number, int forward);
    virtual void MoveFramesInHistory(int number);
    virtual void SaveScrollPosition() {}
    [[nodiscard]] virtual int GoToFragment(const char16_t* name);
    // Paints the document rectangle through the device: 2 painted, -2 out
    // of memory, kNotDone when there was nothing to paint (the rectangle
    // then shows the device's background).
    [[nodiscard]] virtual int Paint(const Rect& rect, DrawingDevice* device);
    virtual void UpdateSecurityState();
    // The pointer over the document's view at a document point; a
    // document without a view of elements ignores it.
    virtual void HandlePointer(PointerAction action, int x, int y, int modifiers);
    // The keyboard moves of the highlight (a document without a view of
    // elements has nothing to highlight): 1 when the highlight moved.
    virtual int MoveHighlight(int first_type, int last_type, bool forward, bool link_mode) {
        (void)first_type, (void)last_type, (void)forward, (void)link_mode;
        return 0;
    }
    virtual int MoveByTabIndex(bool forward) {
        (void)forward;
        return 0;
    }
    virtual int MoveToNextTextBlock(bool forward) {
        (void)forward;
        return 0;
    }
    // The action key ("Open link") on the highlighted element: kHandled,
    // kNotApplicable, or a negative status.
    [[nodiscard]] virtual int OpenHighlightedElement(int modifiers) {
        (void)modifiers;
        return kNotApplicable;
    }

    // The holder's window, drawing device and parent document, and the
    // window's dispatcher.
    BrowserWindow* GetWindow() const;
    DrawingDevice* GetDrawingDevice() const;
    DocumentBase* GetParentDocument() const;
    MessageDispatcher* GetMessageDispatcher() const;
    DocumentBase* GetTopDocument();

    // Shows a document from the history again: view size and repaint.
    void RefreshView();
    // Scrolls by a percentage of the view height; 1 when the position moved.
    int ScrollByPercent(int percent);
    // The default action of a link event: mouseover shows the link (with
    // its title, when one is given and "Display Link Title" is on) in the
    // status line, click and submit open it through the window manager.
    int HandleLinkEvent(const UrlHandle& url, const char16_t* target, int event, int shift_state, int modifiers,
                        const char16_t* title);
    // Shows the URL (and the title, when one is given and "Display Link
    // Title" is on) as the window's link information.
    void ShowLinkInfo(const UrlHandle& url, const char16_t* title);
    // True when an inline resource of the URL type must not load into this
    // document ("Suppress External Embeds").
    bool IsExternalEmbedSuppressed(int url_type, bool generated_page, const UrlHandle& document_url);
    // The security level kept by the URL's loading state; 10 without one.
    static int GetUrlSecurityLevel(const UrlHandle& url);

    DocumentHolder* Holder() const { return holder_; }
    const UrlHandle& Url() const { return url_; }
    int FrameId() const { return frame_id_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int ScrollX() const { return scroll_x_; }
    int ScrollY() const { return scroll_y_; }
    int Shown() const { return shown_; }
    int BusyCount() const { return busy_count_; }
    int NavigationStarted() const { return navigation_started_; }
    void SetNavigationStarted(int started) { navigation_started_ = started; }
    int CheckExpiry() const { return check_expiry_; }
    void SetCheckExpiry(int check) { check_expiry_ = check; }
    // The form control that holds the keyboard focus, and the button shown
    // as the default button of its form (both null when none).
    FormFieldObject* FocusedFormObject() const { return focused_form_object_; }
    void SetFocusedFormObject(FormFieldObject* object) { focused_form_object_ = object; }
    MarkupElement* DefaultButtonElement() const { return default_button_element_; }
    void SetDefaultButtonElement(MarkupElement* element) { default_button_element_ = element; }

    // Event numbers of the link events.
    static constexpr int kEventClick = 7;
    static constexpr int kEventMouseOver = 10;
    static constexpr int kEventSubmit = 22;

protected:
    void SetHolder(DocumentHolder* holder) { holder_ = holder; }
    DocumentHolder* holder_;
    int width_;
    int height_;
    int scroll_x_ = 0;
    int scroll_y_ = 0;
    int shown_ = 0;
    int busy_count_ = 0;
    int frame_id_;
    int navigation_started_ = 0;
    int url_used_ = 0;
    UrlHandle url_;
    int check_expiry_ = 1;
    FormFieldObject* focused_form_object_ = nullptr;
    MarkupElement* default_button_element_ = nullptr;

private:
    // Applies a clamped scroll value to one axis through the device.
    void ScrollAxis(int& field, int value, int repaint, bool vertical);
    // Takes a position asked for while the page was not yet tall (wide)
    // enough for it, once a layout has made it so.
    void ApplyWantedScroll();

    // Positions asked for that the view could not reach yet; -1 for none.
    int wanted_scroll_x_ = -1;
    int wanted_scroll_y_ = -1;
};

}  // namespace velka
