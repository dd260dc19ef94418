#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "doctree/services/document_actions.h"
#include "doctree/services/document_hooks.h"
#include "documents/document/document_base.h"
#include "documents/document/document_counters.h"
#include "documents/document/inline_load_index.h"
#include "documents/document/layout_pages.h"
#include "documents/document/view_font_device.h"
#include "documents/frames/frame_node.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"

namespace velka {

class ContentReader;
class ScriptEnvironment;
class ScriptLoadTracker;
class InlineImageRecord;
class InlineImageUse;
class InlineLoadRecord;
class MarkupElement;
class ParserDriver;
class TopLevelDocument;

// An action that waits for the document's style sheets (or for the
// document to go): it runs once, and is unlinked by then.

class DeferredAction : public ListLink {
public:
    ~DeferredAction() override { Unlink(); }
    virtual void Run() = 0;
};

// An object to be told when the next reflow of a document is over; the
// document deletes it after telling it.
class AfterReflowAction : public ListLink {
public:
    ~AfterReflowAction() override { Unlink(); }
    virtual void OnReflowOver(TopLevelDocument* document) = 0;
};

// Who hears the events a top-level document sends to itself ("load"); the
// script environment registers here. Without one the events go nowhere.
class DocumentEventListener {
public:
    virtual ~DocumentEventListener() = default;
    virtual void OnDocumentEvent(TopLevelDocument* document, int event) = 0;
};

inline DocumentEventListener* GlobalDocumentEventListener = nullptr;

// Makes the view of a page, its content document, for a top-level document
// (visible size and frame id as the document's): 0 with the document, or a
// failure status. The content document registers its maker here; without
// one a page has no view.
using ContentDocumentMaker = int (*)(TopLevelDocument* owner, DocumentBase*& out);
inline ContentDocumentMaker GlobalContentDocumentMaker = nullptr;

// The document that a holder creates for a URL shown as a page: the whole
// page of a window or frame. It reads the URL's stored content through a
// content reader into its parser driver in slices, follows the URL's
// loading messages and, once the logical document is complete, tells the
// holder and sends its load event. It is the document tree's document, and
// the document its elements' default actions act on.
class TopLevelDocument : public DocumentBase, public DocumentHooks, public LayoutDocument, public DocumentActions {
public:
    // Event numbers of the document events.
    static constexpr int kEventLoad = 1;
    // The load event as the page's scripts number it.
    static constexpr int kScriptLoadEvent = 16;

    TopLevelDocument(DocumentHolder* holder, const UrlHandle& url, int width, int height, int frame_id,
                     bool plugin_document);
    ~TopLevelDocument() override;

    // The document interface.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    int GetKind() override { return kKindTopLevel; }
    [[nodiscard]] int LoadDocument(const UrlHandle& url, bool keep_inline_loads, bool drop_scripts) override;
    const char16_t* GetTitle() override;
    void GetRefreshUrl(UrlHandle& out) override;
    [[nodiscard]] int StartClientRefresh() override;
    int Unload(int keep_state) override;
    int StopLoading(int stop_all) override;
    // The window's image mode: loading switched on starts the image loads
    // only recorded so far, switched off stops those running; showing
    // switched on or off lays the page out again. 0 or -2.
    int SetImageMode(int show_images, int load_images, int document_mode, int flags) override;
    [[nodiscard]] int StartParsing() override;
    int NeedsReload(int mode) override;
    bool IsLoaded(int flag) override;
    // The page's form controls prepare to be hidden (a password field
    // forgets its text).
    [[nodiscard]] int PrepareHide() override;
    // The page hears "focus" and "blur" when its view gains and loses the
    // keyboard.
    [[nodiscard]] int OnFocus() override;
    [[nodiscard]] int OnBlur() override;
    [[nodiscard]] int SetShown(int shown) override;
    [[nodiscard]] int HandleUrlMessage(unsigned message, UrlRecord* record, std::intptr_t second) override;
    bool IsEmptyDocument() override;
    int SetSize(int width, int height, int reformat, int quiet) override;
    int GetDocumentWidth() override;
    int GetDocumentHeight() override;
    int UpdateViewSize(int flag) override;
    // A page's content document scrolls to a fragment and knows its fixed
    // and scroll-dependent content (-1 and 0 without one). A page not laid
    // out yet goes to the fragment at the end of its next complete reflow.
    [[nodiscard]] int GoToFragment(const char16_t* name) override;
    bool HasScrollDependentContent() override;
    bool HasFixedContent() override;
    bool HasBlinkingText() override { return has_blinking_text_ != 0; }
    int GetPageCount() override { return pages_.Count(); }
    int GetPagesHeight() override;
    // Paints through the content document; without one the rectangle shows
    // the background (kNotDone).
    [[nodiscard]] int Paint(const Rect& rect, DrawingDevice* device) override;

    // Events (top_level_document_events.cpp). The pointer over the view
    // goes to the content document.
    void HandlePointer(PointerAction action, int x, int y, int modifiers) override;
    // The keyboard moves of the highlight go to the content document.
    int MoveHighlight(int first_type, int last_type, bool forward, bool link_mode) override;
    int MoveByTabIndex(bool forward) override;
    int MoveToNextTextBlock(bool forward) override;
    [[nodiscard]] int OpenHighlightedElement(int modifiers) override;
    // The document the keyboard moves reach: the active frame's, else the
    // page's view; null without either.
    DocumentBase* KeyboardDocument();
    // An event dispatched to the target element: the page's listeners,
    // then its default action, with a related element and the click
    // coordinates and sizes. 0, or a negative status.
    [[nodiscard]] int HandleEvent(int event, MarkupElement* target, MarkupElement* related, const int numbers[4],
                                  int modifiers, unsigned key = 0);
    // A key event (keydown, keyup, keypress) for the element, else for the
    // element the keyboard is on (the highlight, the hovered element, the
    // body): the page's listeners hear it first, then its default action
    // passes the key on to the program's keys. 0, a negative status, or
    // kNoKeyTarget without an element to hear it.
    [[nodiscard]] int HandleKeyEvent(int event, MarkupElement* element, unsigned key, int modifiers);
    static constexpr int kNoKeyTarget = -11;
    // A mouse event at a document point dispatched to the target element.
    [[nodiscard]] int HandleMouseEvent(int event, MarkupElement* target, MarkupElement* related, int x, int y,
                                       int modifiers);

    // What the default actions of the page's elements ask of it.
    [[nodiscard]] int FollowLink(const UrlHandle& url, const char16_t* target, int event_type, bool first_flag,
                                 bool second_flag, const char16_t* title) override;
    bool MayNavigate() override;
    void DropActivePointer() override;
    [[nodiscard]] int GetSubmissionUrl(MarkupElement* form, MarkupElement* submitter, int value,
                                       const int numbers[4], UrlHandle& out) override;
    void ResetForm(int form_number) override;
    [[nodiscard]] int DispatchEvent(MarkupElement* element, int event_type, MarkupElement* related,
                                    const int numbers[4]) override;
    WmlContext* GetWmlContext() override;
    bool IsWmlDocument() override;
    void GoBack() override;
    void ReportError(int status) override;
    bool HasEventHandler(MarkupElement* node, int event_type, int flag) override;
    [[nodiscard]] int GetNodeObject(MarkupElement* node) override;

    // What the document tree asks of its document.
    void RecomputeLayoutMode() override { UpdateLayoutMode(); }
    void PostDeferredReflow() override { PostReflowMessage(); }
    void ClearCachedLayout() override {}
    bool HasFrames() override { return frameset_root_ != nullptr; }
    void PostFramesetReflow() override { PostFramesetReflowMessage(); }
    int LayoutMode() override { return layout_mode_; }
    int WindowDocumentKind() override;
    [[nodiscard]] int LoadInlineResource(const UrlHandle& url, int kind) override;
    int StyleMediaType() override { return GetMediaType(); }
    ContentReader* GetContentReader() override { return reader_; }
    WindowPort* GetWindow() override;
    void RequestRestart() override;
    bool IsRestartRequested() const override;
    void UpdateTitle() override;
    void InvalidateView() override;
    void InvalidateArea(int left, int top, int right, int bottom) override;
    WmlHolderPort* GetWmlHolder() override;
    void DropElementReferences(MarkupElement* element) override;
    // Lays out now what waits for a reflow (nothing while a reflow runs):
    // 0, -2, or -1 without a parsed root.
    [[nodiscard]] int RunPendingLayout() override;

    // What a layout pass asks of the document it lays out.
    DrawingDevice* GetDrawingDevice() override { return DocumentBase::GetDrawingDevice(); }
    DocumentTree* GetDocumentTree() override;
    int GetLayoutMode() override { return layout_mode_; }
    bool SuspendsSmallScreenRules() override { return mobile_profile_ != 0; }
    bool HasWindowPassFlag() override;
    bool HasTableHeaderFlag() override { return false; }
    TextSelection* GetTextSelection() override { return nullptr; }
    void ElementLayoutDropped(MarkupElement* element, bool unregister) override;
    void SetBlinkFlag() override;
    StyleDocumentFacts& GetStyleFacts() override { return style_facts_; }
    CascadeRootFacts GetRootFacts() override;
    int GetMediaType() override;
    // The size of the image of the element's resource once its header is
    // read; false while unknown, for a failed image, and for one too large
    // to decode (its alternative text stands for it).
    bool GetKnownImageSize(const MarkupElement* element, int& width, int& height) override;
    // The window's "show images" switch.
    bool ShowsImages() override;
    // The element is the content document's highlight as the user sees
    // it, its highlight target, where navigation stands, or its focused
    // element.
    bool IsHighlightElement(const MarkupElement* element) override;
    // The element's image once a load of its URL is recorded: its size and
    // decoded rows when it can be shown, no size while unknown, failed or
    // too large.
    bool GetElementImage(const MarkupElement* element, ElementImage& image) override;
    [[nodiscard]] int DrawElementImage(const MarkupElement* element, DrawingDevice* device, const PlatformRect& area,
                                       const PlatformRect& source, const PlatformRect& destination) override;
    // The "rfu" value of the layout mode decides: 2 admits every source, 1
    // a source on the document's own host, any other value none.
    bool AdmitsInlineFrame(const MarkupElement* frame) override;
    // The page's use of the image of the element's resource, null when no
    // load of it is recorded.
    InlineImageUse* GetImageUseOf(const MarkupElement* element);
    // CSS background and list-style images: the page's use of the image
    // the URL text names (resolved against the page's base), its load
    // started by the first request, which created tells; null when the text
    // names no URL, memory ran out or the load is refused.
    InlineImageUse* FindStyleImageUse(const char16_t* url_text, bool& created);
    // A background is fixed to the view: scrolling repaints the view.
    void MarkFixedBackground();
    // The image of a record is known (its size read) or failed: the
    // elements that show it, and the list items still waiting for the size
    // of their marker image, are laid out again.
    void ImageSizeKnown(InlineImageRecord* record);
    // The same for the images whose URL records (redirects followed) the
    // test accepts, in one walk of the tree.
    void ImageSizesKnown(const std::function<bool(const UrlRecord*)>& known);
    // An image ran out of memory while decoding: the window hears of it.
    void ReportImageMemoryFailure();
    // The progress counts of the page's inline loads.
    void CollectInlineLoadCounts(InlineLoadCounts& counts) override;
    bool MakePageCurrentAt(int y) override { return GetPageAt(y) != nullptr; }
    bool OpenNextPage(int y) override { return GetNextPage(y) != nullptr; }
    bool GetCurrentPage(int& top, int& height) override;
    int DoesNotFitOnPage(int y, int height) override { return CrossesPageEnd(y, height); }

    // Makes the content document that shows the logical document once
    // the tree knows it is a page: 0, or the maker's failure status.
    [[nodiscard]] int RecreateContentDocument();
    // Unloads and deletes the content document.
    void DeleteContentDocument();

    // Frames (top_level_document_frames.cpp). A document whose markup is a
    // FRAMESET shows its frames: a tree of frame nodes whose leaves hold
    // documents of their own. Built once the FRAMESET element is complete:
    // 0, or a failure status.
    [[nodiscard]] int CreateFrameset();
    // The frame tree goes with its holders and documents.
    void DeleteFrames();
    FrameNode* FramesetRoot() const { return frameset_root_; }
    FrameNode* ActiveFrame() const { return active_frame_; }
    bool IsFrameset() override { return frameset_root_ != nullptr; }
    // The ids of the window's frames and the number of its frame nodes
    // (kept by the window's top document).
    FrameCounter& GetFrameCounter() { return frame_counter_; }
    // The counter of the window this document is shown in: its top
    // document's, this document's own when it is the window's.
    FrameCounter& WindowFrameCounter();
    // Inline frames: the frames of the page's admitted IFRAMEs, children of
    // a root that covers the page's view. A frame is made (and its page
    // loaded) when layout first sizes its element, placed where its element
    // is painted, and found again by the element's frame key.
    FrameNode* InlineFrameRoot() const { return inline_frame_root_; }
    FrameNode* FindInlineFrame(const MarkupElement* element) const;
    [[nodiscard]] int SizeInlineFrame(MarkupElement* frame, int width, int height) override;
    void PlaceInlineFrame(MarkupElement* frame, DrawingDevice* device, const PlatformRect& area) override;
    void ShowInlineFrame(MarkupElement* frame, bool shown) override;
    [[nodiscard]] int GetOrCreateInlineFrame(MarkupElement* element, int width, int height) override;
    // The script environment of the document a FRAME's frame or an IFRAME's
    // inline frame shows, made when missing (top_level_document_frame_scripts.cpp).
    ScriptingHooks* GetFrameEnvironment(MarkupElement* element, bool through_box) override;
    // A node goes: it is no longer the active frame.
    void ForgetFrame(FrameNode* node);
    // The frameset root reports all its frames loaded: the document's load
    // completes when the page itself has.
    [[nodiscard]] int OnFramesLoaded();
    // A frame's document finished loading, or laid itself out anew (its
    // height counts for stacked and expanded frames).
    void FrameDocumentLoaded(int frame_id);
    void FrameDocumentSized();
    // The id of the frame of the name in this document's frames; -1 when
    // none.
    int FindFrameByName(const char16_t* name);
    // The inline frame of this document's IFRAME of the name (its NAME,
    // else its ID), made now when layout has not reached the element yet;
    // null when none (also in a frameset).
    FrameNode* InlineFrameNamed(const char16_t* name);
    // The frames' rectangles for the frames mode (stacked frames below one
    // another at their documents' heights, expanded ones at least as big as
    // their documents), then the views follow.
    void LayoutFrames();
    // A reflow of a frameset: with full the window's layout mode is taken
    // again (a new frames mode lays the tree out anew) and the frames'
    // documents are laid out for it. 0 or -2.
    [[nodiscard]] int ReflowFrames(bool full);
    // The frameset root covers the document's view.
    void PlaceFramesetRoot();
    // The frames mode changed: the tree is laid out anew for it.
    void ResetFramesMode(int frames_mode);
    // The 3D borders around a frame and its children.
    void DrawFrameBorders(FrameNode* node, DrawingDevice* device);
    // The frame that has the keyboard: the user's choice makes it visible.
    void SetActiveFrame(FrameNode* node, bool by_user);
    // The keyboard's action key reaches the page of the frame (null: this
    // document's own page), where the highlight moved to.
    void SetKeyboardFrame(FrameNode* node);
    // The next (previous) frame that shows a document becomes active,
    // wrapping around: 1 when the active frame changed.
    int MoveActiveFrame(bool forward);
    // The document of the active frame; null while frames are stacked or
    // none is active.
    DocumentBase* GetActiveFrameDocument();
    DocumentHolder* GetActiveHolder() override;
    DocumentHolder* GetHolderForFrameId(int frame_id) override;
    DocumentBase* GetDocumentForFrameId(int frame_id) override;
    // Names of frames of this document, then of the window's top document,
    // are consumed as the frame's id; unknown names stay for a new window.
    void ResolveTargetName(const char16_t*& name, int& frame_id) override;
    bool IsShowingUrl(UrlRecord* record, int follow_redirects) override;
    void RemoveHistoryFrom(int number) override;
    void RemoveHistoryBefore(int number) override;
    void CompactHistoryNumbers(int& highest, int& shift, int& lowest_seen, int& highest_seen) override;
    int FindHistoryEntry(int number, int forward) override;
    void MoveFramesInHistory(int number) override;
    void SetActive(int active) override;
    DocumentBase* GetContentDocument() const { return content_document_; }
    // Feeds the parser what the content reader holds; with flush the
    // caller's data message drives the next slice, else the document posts
    // it. 0, or a failure status.
    [[nodiscard]] int FeedParser(bool flush);
    // The logical document and all inline loads are complete.
    [[nodiscard]] int OnAllLoaded();
    [[nodiscard]] int FireLoadEvents(bool from_frames);
    // Sends the event (a script event type) to the page: its scripts hear
    // it first, then the default action runs. 0 or -2.
    [[nodiscard]] int SendDocumentEvent(int event);
    // The element the page's own events (load, unload) go to: a
    // frameset's FRAMESET, else the body, else the root; null without one.
    MarkupElement* DocumentEventTarget() const;
    bool IsTreeLoaded() const;

    // Reflow (top_level_document_reflow.cpp). The reflow message is posted
    // once until the window handles it: 200 ms late while the holder shows
    // the document loading, else at once.
    void PostReflowMessage();
    void PostFramesetReflowMessage();
    // The window's handling of the reflow message clears the posted flag
    // first.
    void ClearReflowPosted(bool frameset);
    // Lays the document out again: with full everything, with repeat until
    // the root is clean. 0, -2, or the end-of-loading status.
    [[nodiscard]] int Reflow(int full, int repeat, int rebuild_frameset);
    // Style sheets that hold the layout back while the page has shown
    // nothing: a linked sheet starts loading (1 when this call started the
    // wait, which ends 2000 ms later at the latest), a sheet arrived, the
    // wait is given up.
    [[nodiscard]] int HoldForStyleSheet();
    void StyleSheetArrived();
    [[nodiscard]] int StopWaitingForStyleSheets();
    int PendingStyleSheets() const { return pending_style_sheets_; }
    void AddDeferredAction(DeferredAction* action) { action->AppendTo(&deferred_actions_); }
    void RemoveDeferredAction(DeferredAction* action) { action->Unlink(); }
    void RunDeferredActions();
    // Elements whose boxes look at themselves again after a reflow.
    [[nodiscard]] int AddPostReflowElement(MarkupElement* element, bool unique) override;
    // The first record of the element goes; false when there was none.
    bool RemovePostReflowElement(MarkupElement* element);
    // 2, or -2.
    [[nodiscard]] int ProcessPostReflowElements();
    void AddAfterReflowAction(AfterReflowAction* action) { action->AppendTo(&after_reflow_list_); }
    void RunAfterReflowList();
    // True while a reflow runs or the root is missing or dirty.
    bool IsLayoutPending();
    // The page is done: it and every inline load it waits for have ended,
    // and no reflow, restyle or wait for style sheets is pending.
    bool IsShowingDone();
    // Layout passes run so far (each full or incremental pass counts once).
    int LayoutPassCount() const { return layout_pass_count_; }
    int Reflowing() const { return reflowing_; }

    // Layout modes (top_level_document_layout_mode.cpp).
    void UpdateLayoutMode() { UpdateLayoutMode(layout_mode_); }
    // Works the document's mode out again; a page laid out in another mode
    // (laid_out_mode) is restyled or reflowed for the new one.
    void UpdateLayoutMode(int laid_out_mode);
    // Takes the window's layout mode and whether it follows the document,
    // then updates the document's mode from them.
    void TakeWindowLayoutMode();
    // The mode that a view of the width chooses at the scale (percent): the
    // first "mcs" threshold above the width gives mode 1 to 4, none 0.
    static int AutomaticLayoutMode(int view_width, int scale);
    // The "rfu" value of the mode, 2 for mode 0.
    int GetLayoutModeValue() const;
    // The rendering-mode column of the mode: 1 to 3 for modes 1 to 3, 3 for
    // modes 4 and 0.
    int GetRenderingModeIndex() const;
    bool IsNarrowFitMode() const;
    // Narrow fit after a complete pass: a page wider than the view gets the
    // width it needs as its limit (and is laid out again scaled to the
    // view); a view grown to the limit drops it.
    void FitToNarrowView();
    int GetLayoutWidth() const { return width_; }
    int LayoutModeFraction() const { return layout_mode_fraction_; }
    int NarrowWidthLimit() const { return narrow_width_limit_; }
    int FramesMode() const { return frames_mode_; }
    int MobileRenderingMode() const { return mobile_rendering_mode_; }

    // Pages, in document coordinates (the device's vertical origin added).
    LayoutPage* FindPage(int y, bool create);
    LayoutPage* GetPageAt(int y);
    LayoutPage* GetNextPage(int y);
    int CrossesPageEnd(int y, int height);
    void ResetPages();
    const LayoutPages& GetPages() const { return pages_; }
    // Styles the whole page again and posts its reflow: its sheets changed,
    // or the media they are matched for.
    void RestyleWholePage();
    // A one-shot mark that the page's breaks were found: the first paged
    // pass over the whole page takes it, and later paged passes lay the
    // page out over the breaks kept from it. TakePrintMark sets it and
    // answers whether it was set already, so only the first taker finds it
    // clear. Showing or hiding the document, a continuous pass and a pass
    // that lays the page out from scratch clear it.
    [[nodiscard]] bool TakePrintMark();
    [[nodiscard]] bool HasPrintMark() const { return print_mark_; }
    // The document's CSS counters; CountersOf is the layout side's lookup
    // of them.
    DocumentCounters& Counters() { return counters_; }
    static CssCounters* CountersOf(LayoutDocument* document);
    // Clears the load-event flags; 0.
    int ResetScriptState(bool clear_load_flags);
    // The document (and its history entry, and the holder while shown)
    // shows the URL from now on.
    void SetUrl(const UrlHandle& url);
    ParserDriver* GetParserDriver() const { return driver_; }

    // Scripts (top_level_document_scripts.cpp). The environment is made
    // on demand: 0 when there is one, -1 when scripts may not run in the
    // document's window or no script side is registered, -2.
    [[nodiscard]] int ConstructScriptEnvironment();
    ScriptEnvironment* GetScriptEnvironment() const { return script_environment_; }
    // The environment goes: the document's scripts end.
    void ShutDownScripting();
    // Opens a javascript: URL in the document: its code runs in the page's
    // scripts when the user opened it (nothing referred it: a typed
    // address, a bookmark) or the referring page is of the document's
    // origin; from another origin it does nothing. 0, -1 when scripts may
    // not run here, -2.
    [[nodiscard]] int RunJavascriptUrl(const UrlHandle& url, const UrlHandle& referrer);
    // Feeding the parser goes on with a message of its own (a script let
    // the parser go, or left written text for it).
    void PostDataLoaded() override;
    // Queued scripts made the parser go back: the page's text is read again
    // from the position (in characters); 0, or -1 when the text is not
    // there (any more) to be read again.
    [[nodiscard]] int RereadTextFrom(int position) override;
    // A FRAMESET that took the document over and is complete becomes its
    // frames (the "Frames" preference on, no image shown): 0 or a failure
    // status.
    [[nodiscard]] int CheckFrameset() override;
    // The body went as queued scripts made the parser go back: its view and
    // frames go with it, so that what the text is read into next shows.
    void DropFrameContent() override;
    int LoadFinished() const { return load_finished_; }
    int PluginDocument() const { return plugin_document_; }
    // An image URL opened directly: the document shows a generated page
    // with the picture (top_level_document_generated.cpp).
    bool IsImageDocument() const;
    int LayoutMode() const { return layout_mode_; }
    int AutoLayoutMode() const { return auto_layout_mode_; }

private:
    // Bits of loadFlags: the load event was sent; the document counts as
    // loaded.
    static constexpr unsigned kLoadEventSent = 0x1;
    static constexpr unsigned kCountsAsLoaded = 0x2;

    [[nodiscard]] int CreateParserDriver();
    // The script side's tracker of the new driver's tree; without a script
    // side the tree keeps its stand-in. 0 or -2.
    [[nodiscard]] int AttachScriptTracker();
    // Whether the window may run scripts at all (by its kind).
    bool IsScriptingAllowed() const;
    bool OpenContentReader();
    // One parse step over what the reader holds; more tells whether more
    // data will come.
    [[nodiscard]] int ParseSlice(bool& more, bool stopped);
    // The parser takes what is left as the end of a stopped load.
    void FinishStoppedLoad();
    // Every inline load still on its way (only the image loads when asked)
    // stops for this document: style sheets count as arrived, images keep
    // what came, scripts are dropped.
    void StopInlineLoads(bool images_only);
    // The page's scripts stop holding the parser: those waiting for their
    // source and those running end. Whether one held it.
    bool EndScriptsHoldingParser();
    bool IsUrlLoading() const;
    UrlRecord* TargetRecord() const;
    void ReleaseParser();

    // One pass over the tree from the root: 3 laid out, 2 nothing to do,
    // -2 out of memory.
    [[nodiscard]] int RunLayoutPass(LayoutContext& context, bool full);
    // The passes of one reflow, repeated while asked and the root is dirty.
    [[nodiscard]] int RunPasses(bool full, bool repeat, bool& complete);
    // The page mode of a pass that lays the page out (from scratch when
    // full): a paged pass finds the page breaks on pages made anew until a
    // pass over the whole page has found them, and keeps them after that.
    void ChoosePageMode(LayoutContext& context, bool full);

    // Inline loads (top_level_document_inline.cpp): the record of a URL,
    // null when none; the URL's state applied once it stopped loading (its
    // sheets read, the waiting uses counted off): 0 or -2; what a message
    // about the URL of a record tells; every record forgotten.
    InlineLoadRecord* FindInlineLoad(UrlRecord* record);
    // Files a new record and appends it; on failure it is deleted: 0 or -2.
    [[nodiscard]] int AddInlineLoad(InlineLoadRecord* load);
    [[nodiscard]] int ProcessInlineLoad(InlineLoadRecord* load, int waiting_uses);
    // Image loads (top_level_document_images.cpp): the record of an image
    // URL, started unless images are off or the layout mode's image limit
    // is reached; the URL's data given to its image.
    [[nodiscard]] int LoadInlineImage(const UrlHandle& url);
    // Starts a recorded image load the page's rules admit: kStarted,
    // kApplied, kNotDone or -2.
    [[nodiscard]] int StartImageLoad(InlineLoadRecord* load);
    [[nodiscard]] int ProcessImageLoad(InlineLoadRecord* load);
    // An OBJECT's data whose type was open: once the type is known (or the
    // load ended) the OBJECT elements of the URL that wait without a box
    // are laid out again.
    void ProcessObjectLoad(InlineLoadRecord* load);
    // An image load that ended without its URL loaded while the window is
    // offline leaves its elements as they are; in the offline states that
    // keep it for later it is parked. True while offline.
    bool HoldWhileOffline(InlineLoadRecord* load);
    // The page's image load of the element's resource, null without one.
    InlineLoadRecord* FindImageLoadOf(const MarkupElement* element);
    // Whether the small-screen rules keep a resource of another host away
    // (unless the preference of its kind lets such resources in).
    bool IsForeignResourceRefused(const UrlHandle& url, bool foreign_allowed);
    // Whether the stored content of the URL must be fetched again before
    // the page uses it: the server asked for revalidation, the page is
    // being reloaded, or the stored copy has expired.
    bool MustReloadInline(const UrlHandle& url);
    // Asks the URL's content for the window's dispatcher as an inline load
    // of this page, again from the server (asking whether it changed) when
    // reload is set: the URL layer's answer, negative when it refused.
    int RequestInlineContent(UrlRecord* target, MessageDispatcher* dispatcher, bool reload);
    void MarkLoadStarted(InlineLoadRecord* load);
    void MarkLoadStopped(InlineLoadRecord* load);
    int CountStyleSheetUses(InlineLoadRecord* load);
    [[nodiscard]] int ReadLinkedStyleSheets(InlineLoadRecord* load);
    [[nodiscard]] int HandleInlineLoadStatus(std::uintptr_t record);
    void DropInlineLoads();
    // No inline load is still on its way.
    bool AreInlineLoadsDone() const { return loading_inline_loads_ == 0; }
    // An animated image of the page has frames still to show before it ends.
    bool IsAnimationPlayingToAnEnd() const;
    // Ends loading once the page and every inline load are complete: 0, or
    // the failing status.
    [[nodiscard]] int FinishIfAllLoaded();
    // A WML deck whose tree is complete enters its card: the holder's WML
    // context carries out the task that led here (its values, the card's
    // enter events and timer). Once for a parse; with register_again the
    // card of a deck shown again registers its bindings first. 0 or -2.
    [[nodiscard]] int EnterWmlCard(bool register_again);
    bool IsRootDirty() const;
    void FillStyleFacts();
    int ViewWidth() const;
    int ViewHeight() const;
    int ViewOriginY() const;

    // Parses the generated page of an image or plug-in document, once.
    [[nodiscard]] int FeedGeneratedPage();

    ParserDriver* driver_ = nullptr;
    std::unique_ptr<ScriptLoadTracker> script_tracker_;
    ScriptEnvironment* script_environment_ = nullptr;
    DocumentBase* content_document_ = nullptr;
    ContentReader* reader_ = nullptr;
    std::int32_t characters_fed_ = 0;
    unsigned load_flags_ = 0;
    int load_finished_ = 0;
    int wml_card_entered_ = 0;
    int plugin_document_;
    bool generated_page_fed_ = false;
    int layout_mode_ = 0;
    int auto_layout_mode_ = 0;
    int scale_ = 100;
    int reflow_posted_ = 0;
    int frameset_reflow_posted_ = 0;
    int reflow_forced_ = 0;
    int reflowing_ = 0;
    int reflow_again_ = 0;
    // The fragment to scroll to once the page is laid out.
    std::optional<std::u16string> pending_fragment_;
    int pending_style_sheets_ = 0;
    int first_load_pending_ = 1;
    int has_blinking_text_ = 0;
    // A background fixed to the view was painted.
    int fixed_background_ = 0;
    int mobile_profile_ = 0;
    int mobile_rendering_mode_ = 0;
    int frames_mode_ = 0;
    int stack_frames_ = 0;
    int expand_frames_ = 0;
    int narrow_fit_mode_ = 0;
    int narrow_width_limit_ = 0;
    int layout_mode_fraction_ = 0;
    int layout_pass_count_ = 0;
    ListHead deferred_actions_;
    ListHead post_reflow_elements_;
    ListHead after_reflow_list_;
    ListHead inline_loads_;
    // Image loads the window could not make while offline, kept out of the
    // page's loads so that a later layout loads their URLs anew.
    ListHead offline_loads_;
    InlineLoadIndex inline_load_index_;
    int inline_loads_started_ = 0;
    // Made or loaded anew while its holder reloaded: the resources it
    // uses are fetched anew (the page may be laid out after the holder's
    // load ended).
    bool reloaded_ = false;
    // The window's image mode as this document last followed it.
    bool images_loaded_ = true;
    bool images_shown_ = true;
    bool print_mark_ = false;
    int inline_loads_done_ = 0;
    // The inline loads on their way now, so that a reflow need not walk
    // them all to know whether any is.
    int loading_inline_loads_ = 0;
    LayoutPages pages_;
    DocumentCounters counters_;
    StyleDocumentFacts style_facts_;
    ViewFontDevice font_device_;
    int destroying_ = 0;
    FrameNode* frameset_root_ = nullptr;
    FrameNode* inline_frame_root_ = nullptr;
    FrameNode* active_frame_ = nullptr;
    FrameCounter frame_counter_;
    int laying_out_frames_ = 0;
};

}  // namespace velka
