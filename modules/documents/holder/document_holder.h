#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "doctree/services/wml_holder_port.h"
#include "render/device/document_holder_port.h"
#include "url/records/url_handle.h"

namespace velka {

class BrowserWindow;
class DocumentBase;
class DrawingDevice;
class TopLevelDocument;
class UrlRecord;
class WindowHistoryEntry;
class WindowProxyHandle;
class WmlContext;

// The holder of the documents of one window or frame with its window
// history: a list of entries in ascending history number, each owning or
// sharing a document, one of them current. History numbers are window-wide:
// the window hands them out and bounds them, so the entries of the window's
// own holder and of its frames' holders interleave on one time line. The
// holder starts every navigation of its window or frame, follows the URL
// messages of the load and turns shown content into a top-level document.
// It keeps the WML context of the decks it shows, whose tasks navigate
// through it.
// Main thread only.
class DocumentHolder : public DocumentHolderPort, public WmlHolderPort {
public:
    // Load states.
    static constexpr int kIdle = 0;
    static constexpr int kLoadStarted = 1;
    static constexpr int kWaitingToDecide = 2;
    static constexpr int kHandedOff = 3;
    static constexpr int kHandedToUser = 4;
    static constexpr int kHandedToScript = 5;
    static constexpr int kShown = 6;

    // Viewer actions.
    static constexpr int kViewerUndecided = 99;
    static constexpr int kViewerDecideLater = 98;

    // A window's own holder has frame id -1 and no parent document.
    DocumentHolder(BrowserWindow* window, int frame_id, DocumentBase* parent_document);
    ~DocumentHolder() override;
    DocumentHolder(const DocumentHolder&) = delete;
    DocumentHolder& operator=(const DocumentHolder&) = delete;

    // What the drawing device asks of its holder.
    int GetFrameId() override { return frame_id_; }
    bool IsTopLevelHolder() override;
    TopLevelWindow* GetPlatformWindow() override;
    ViewWindow* GetParentViewWindow() override;
    void ResizeCurrentDocument(int width, int height) override;
    void ReportError(int status) override;
    int GetWindowType() override;
    int GetScale() override;
    bool TakesDocumentSizeFromWindow() override { return true; }
    bool IsActiveFrame() override { return frame_id_ < 0; }
    bool HasCurrentDocument() override { return GetCurrentDocument() != nullptr; }
    bool CurrentDocumentHidesScrollbars() override;
    void ScrollCurrentDocumentToEnd() override;
    [[nodiscard]] int PaintDocument(DrawingDevice* device, int x1, int y1, int x2, int y2) override;
    void MarkForReformat() override {}
    [[nodiscard]] int Reformat() override;
    bool NeedsFullRepaintOnScroll() override { return false; }
    void OnViewScrolled() override;
    void NotifyScrollObserver() override {}
    // The current document hears the pointer at the document point.
    void HandlePointer(DrawingDevice* device, PointerAction action, int x, int y, int modifiers) override;
    DocumentViewListeners* CreateViewListeners(DrawingDevice* device) override;

    // Current document and services.
    DocumentBase* GetCurrentDocument() const;
    TopLevelDocument* GetCurrentTopLevelDocument() const;
    DocumentHolder* GetHolderByFrameId(int frame_id);
    // The referrer of what the holder shows.
    void GetUrl(bool from_entry, UrlHandle& out) const;
    void ApplyVisibleSize();
    [[nodiscard]] int Relayout();
    void SetScale(int percent);
    void SetImageShowFlag(int show);
    void UpdateLinksToUrl(const UrlHandle& url);
    bool IsLoaded();
    void SetRefreshTimer(int timer_id, int delay_ms);
    void RunRefresh(int timer_id);
    void UpdateTitle();
    // The reference by which scripts reach the window this holder shows,
    // made by the script side on first need: 0, or its failing status with
    // a null handle.
    [[nodiscard]] int GetWindowScriptObject(WindowProxyHandle*& out);
    // The script side's reference went first (the script engine stopped).
    void ForgetWindowScriptObject() { window_script_object_ = nullptr; }

    // What a WML deck asks of its holder (document_holder_wml.cpp).
    MessageDispatcher* WindowDispatcher() override;
    int FrameId() override { return frame_id_; }
    void GetCurrentUrl(UrlHandle& out) override { out = current_url_; }
    DocumentTree* GetCurrentTree() override;
    void GetPreviousUrl(UrlHandle& out) override;
    void SetPendingUrl(const UrlHandle& url, bool extra) override;
    void TrimHistory() override { DropEntriesAfterWmlMark(true); }
    WmlContext* GetWmlContext() override { return wml_context_; }
    [[nodiscard]] int CreateWmlContext() override;
    // Replaces the context by a copy of the other holder's (its variables,
    // pending values and flags); 0, WmlContext::kPartial when some values
    // could not be copied, -2 with the context left as it was.
    [[nodiscard]] int CopyWmlContext(const DocumentHolder& other);
    void ShowAccessDenied() override;
    // Removes every entry but the current one whose number is above the WML
    // context's history mark (every one with all; none while the mark is
    // -1).
    void DropEntriesAfterWmlMark(bool all);

    // History bookkeeping.
    // Appends a new entry owning the document (or sharing it when another
    // entry owns it); it becomes current and the document's entry.
    [[nodiscard]] int AppendEntry(const UrlHandle& url, DocumentBase* document, int number, bool owns);
    void RemoveEntry(int number, bool keep);
    // Removes that entry; when another entry has the same number (a page
    // loaded again in its place), the window's current number stays.
    void RemoveEntry(WindowHistoryEntry* entry, bool keep);
    void DropEntriesFrom(int number, bool keep);
    void DropEntriesBefore(int number, bool keep);
    bool HasHistoryNumber(int number, int forward) const;
    void MoveInHistory(int number, bool keep_scripts);
    // Closes gaps in the numbers (see BrowserWindow::RederiveHistoryBounds).
    void RenumberEntries(int& highest, int& shift, int& lowest_seen, int& highest_seen);
    void StopAndUnload();

    // Loading (the holder's half of navigation).
    // The arguments of LoadUrl beyond the URL and referrer.
    struct LoadArguments {
        bool check_expiry = false;
        bool reload = false;
        int load_flags = 0;
        bool create_immediately = false;
        int keep_referrer = 0;
        bool history_navigation = false;
        bool from_scheduler = false;
    };
    [[nodiscard]] int LoadUrl(const UrlHandle& url, const UrlHandle& referrer, const LoadArguments& arguments);
    // The load the window's next pending-load message starts; with
    // replace_entry its page takes the current history entry's place.
    void SetPendingUrl(const UrlHandle& url, const UrlHandle& referrer, int pending_reload, bool flagged,
                       bool replace_entry = false);
    [[nodiscard]] int LoadPendingUrl(UrlRecord* record, int extra_flag);
    [[nodiscard]] int Reload(int save_state, bool check_expiry, bool quiet);
    void StopLoading(bool unload_document, bool end_window_loading);
    void EndLoading(bool force);
    void ResetLoad();
    // The URL messages of the window's dispatcher.
    int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second);
    [[nodiscard]] int ShowLoadedUrl(int header_flag, bool through_handler, bool& out_of_memory);
    [[nodiscard]] int CreateDocumentFromUrl(bool through_handler, bool from_script);
    [[nodiscard]] int ReloadCurrentDocument(bool through_handler, bool keep_inline_loads);
    void DocumentLoaded();

    BrowserWindow* GetWindow() const { return window_; }
    DocumentBase* ParentDocument() const { return parent_document_; }
    DrawingDevice* GetDrawingDevice() const { return drawing_device_; }
    void SetDrawingDevice(DrawingDevice* device) { drawing_device_ = device; }
    WindowHistoryEntry* CurrentEntry() const { return current_entry_; }
    WindowHistoryEntry* DocumentEntry() const { return document_entry_; }
    WindowHistoryEntry* FirstEntry() const;
    WindowHistoryEntry* LastEntry() const;
    int EntryCount() const { return entry_count_; }
    int LoadState() const { return load_state_; }
    const UrlHandle& CurrentUrl() const { return current_url_; }
    const UrlHandle& PendingUrl() const { return pending_url_; }
    const UrlHandle& ReferrerUrl() const { return referrer_url_; }
    int RefreshTimerId() const { return refresh_timer_id_; }
    int Closing() const { return closing_; }
    int ExpiryCheckMode() const { return expiry_check_mode_; }
    // The user reloads the page: what it uses is fetched anew.
    bool Reloading() const { return reloading_ != 0; }
    void SetRecreatePending(int pending) { recreate_pending_ = pending; }
    int RecreatePending() const { return recreate_pending_; }
    void SetCurrentUrl(const UrlHandle& url) { current_url_ = url; }

private:
    // A point of the device's view becomes a document point: the scroll
    // position added, the view offset taken away.
    static void ViewToDocument(const DrawingDevice* device, int& x, int& y);

    // Load steps (document_holder_load.cpp).
    bool RefusesLocalFile(const UrlHandle& url, const UrlHandle& referrer) const;
    [[nodiscard]] int LoadUnloadableType(const UrlHandle& url, const UrlHandle& referrer, bool create_immediately);
    void PrepareLoad(const UrlHandle& url, const UrlHandle& referrer, const LoadArguments& arguments);
    // URLs the URL manager does not load (document_holder_hand_off.cpp):
    // terminal sessions, mail and scripts are handed off (handled set),
    // anything else is left to the caller. A javascript: URL runs in the
    // page shown (the referrer decides whether it may).
    [[nodiscard]] int HandOffUnloadedUrl(const UrlHandle& url, const UrlHandle& referrer, bool& handled);
    [[nodiscard]] int StartTerminalSession(const UrlHandle& url, bool tn3270);
    void HandOffMail(const UrlHandle& url);
    // A form sent by mail: the user is asked first, and may send the
    // e-mail address of the settings along.
    [[nodiscard]] int SendFormByMail(const UrlHandle& url);
    // False when the user refused to send a form unencrypted.
    bool ConfirmsInsecureForm(const UrlHandle& url, const UrlHandle& referrer, bool fragment_move);
    static bool CarriesFormData(const UrlHandle& url);
    [[nodiscard]] int StartNetworkLoad(const UrlHandle& url, const UrlHandle& referrer, int load_flags);
    [[nodiscard]] int AnswerFromStoredContent(const UrlHandle& url);
    [[nodiscard]] int ForceReload(const UrlHandle& url, const UrlHandle& referrer, const LoadArguments& arguments);
    [[nodiscard]] int CreateImmediately(const UrlHandle& url, const UrlHandle& referrer);
    // URL messages (document_holder_messages.cpp).
    [[nodiscard]] int OnUrlHeaderLoaded(UrlRecord* record, int header_flag);
    [[nodiscard]] int OnUrlDataLoaded(UrlRecord* record);
    void OnUrlLoadingFailed(UrlRecord* record, int error);
    void OnUrlLoadingFinished(UrlRecord* record);
    void OnUrlNotReloaded(UrlRecord* record);
    [[nodiscard]] int OnUrlContentReplaced(UrlRecord* record, bool reset);
    // Passes a URL message about another record to the current document.
    int PassToDocument(unsigned message, UrlRecord* record, std::intptr_t second);
    bool IsCurrentUrlRecord(UrlRecord* record) const;
    // History steps.
    void ShowHistoryEntry(WindowHistoryEntry* previous);
    void PruneSecureEntries(WindowHistoryEntry* previous, WindowHistoryEntry*& previous_ref,
                            WindowHistoryEntry* current);
    WindowHistoryEntry* FindEntry(int number) const;
    // Hides and forgets the previous document after a new one was shown.
    void HideDocument(DocumentBase* document);
    // A document starts parsing (document_holder_wml.cpp). A WML deck takes
    // the holder's WML context, which is made on demand; access_denied
    // tells that the deck refused to be shown from the previous page (the
    // user was told, the previous card's state came back); wml_marks are
    // the context's flags that ask for a history mark (a task load, a GO
    // into a card that asks for a new context), for MarkWmlHistory. Any
    // other document ends the WML context.
    [[nodiscard]] int StartParsingDocument(DocumentBase* document, bool& access_denied, std::uint32_t& wml_marks);
    // The deck shown by a WML task load drops the entries after the
    // context's history mark; it, or a GO into a card that asks for a new
    // context, moves the mark to the number given.
    void MarkWmlHistory(std::uint32_t wml_marks, int number);
    void DeleteWmlContext();
    // A deck opened from a deck another window shows (a link with a
    // target) goes on with that window's variables: the window next to
    // this one that shows the referrer lends a copy of its context and
    // gives up the task that led here.
    void BorrowWmlContextOfReferrer();
    // The URL's content is a WML deck.
    static bool IsWmlUrl(const UrlHandle& url);

    BrowserWindow* window_;
    int frame_id_;
    DocumentBase* parent_document_;
    DrawingDevice* drawing_device_ = nullptr;
    ListHead history_;
    ListHead detached_entries_;
    WindowHistoryEntry* document_entry_ = nullptr;
    WindowHistoryEntry* current_entry_ = nullptr;
    int entry_count_ = 0;
    int load_state_ = kIdle;
    UrlHandle current_url_;
    UrlHandle referrer_url_;
    int viewer_action_ = kViewerUndecided;
    UrlHandle pending_url_;
    int pending_reload_ = 0;
    bool pending_replace_ = false;
    // The load under way moves to a fragment of the shown page in the
    // current history entry's place.
    bool replacing_fragment_ = false;
    int quiet_errors_ = 0;
    int reloading_ = 0;
    int refresh_to_other_url_ = 0;
    int handling_message_ = 0;
    int closing_ = 0;
    int immediate_document_ = 0;
    int fit_to_size_ = 1;
    int expiry_check_mode_ = 2;
    int restoring_entry_ = 0;
    int refresh_timer_id_ = 0;
    int recreate_pending_ = 0;
    int flagged_pending_ = 0;
    int flagged_load_ = 0;
    int reload_requested_ = 0;
    WmlContext* wml_context_ = nullptr;
    WindowProxyHandle* window_script_object_ = nullptr;
};

}  // namespace velka
