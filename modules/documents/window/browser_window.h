#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "core/containers/list_link.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/window_port.h"
#include "core/text/byte_string.h"
#include "core/text/uni_string.h"
#include "documents/view/view_actions.h"
#include "documents/window/progress_info.h"
#include "platform/windows/core_window.h"
#include "url/records/url_handle.h"

namespace velka {

class DocumentBase;
class DocumentHolder;
class DrawingDevice;
class NavigationHandler;
class TopLevelDocument;
class TopLevelWindow;
class WindowController;
class WindowLoadingListener;
class WindowUiListener;

// The core object of one browser window: it owns the window's document
// holder, message dispatcher, drawing device and progress record, keeps what
// the user interface shows of the window (title, status texts, progress,
// security grade, scale, image mode) and the three numbers that bound its
// window history, and handles the core messages of its dispatcher. It tells
// the user interface through its controller's listeners. Windows are made,
// found and removed by the window manager. Main thread only.
// The number of connections that wait for a free connection slot, which
// the loading display shows: the network layer, above the windows,
// registers its count; without one none wait.
using WaitingConnectionCounter = int (*)();
inline WaitingConnectionCounter GlobalWaitingConnectionCounter = nullptr;

class BrowserWindow : public ListLink, public WindowPort, public CoreWindow {
public:
    // Capability flags derived from the window type.
    static constexpr std::uint32_t kFlagHistory = 0x1;
    static constexpr std::uint32_t kFlagReload = 0x4;
    // Security level of a window before any level is known.
    static constexpr int kNoSecurityGrade = 10;
    // The loading state of a load that waits for a free connection slot,
    // and those that show data arriving.
    static constexpr int kStateWaitingForSlot = 4;
    static constexpr int kStateArriving = 11;
    static constexpr int kStateProgress = 13;
    // Window states.
    static constexpr int kLoadRequested = 0;
    static constexpr int kLoading = 1;
    static constexpr int kNotLoading = 2;
    static constexpr int kStatusBufferUnits = 201;

    // A window for a user-interface window (may be null: a window without
    // view) and its controller (may be null).
    BrowserWindow(int id, TopLevelWindow* ui_window, WindowController* controller);
    // Second step: forced encoding, holder, drawing device, progress record.
    // Throws the status on failure.
    void Init();
    ~BrowserWindow() override;

    // WindowPort: what the core's messages and loads ask of the window.
    MessageDispatcher* GetMessageDispatcher() override { return dispatcher_; }
    int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void SetLoadingState(int state, void* text) override;
    void SetSecurityState(int level, int spare, void* text) override;
    void AddProgress(std::int32_t bytes, int arriving, void* text) override;
    int AskCredentials(void* request, const char16_t* url, const AuthRequestInfo& info) override;

    // CoreWindow: what the window controller asks.
    [[nodiscard]] int OpenUrlText(const char16_t* text, int flag) override;
    void Reload() override;
    void GoForward() override;
    void GoBack() override;
    void StopLoading() override;
    int GetLayoutMode() override;
    void SetLayoutMode(int mode) override;
    void SetFollowDocumentMode(int follow) override;
    bool IsLoading() override;
    int GetSecurityLevel() override;
    void GetHistoryNumbers(int& lowest, int& current, int& highest) override;
    void GetCurrentUrl(int form, UniString& out) override;
    const char16_t* GetTitle() override { return title_.Text() ? title_.Text() : u""; }
    int FindHistoryEntry(int number, HistoryEntryRecord& out) override;
    void SetScale(int percent) override;
    int GetScale() override { return scale_; }
    void SetImageMode(int mode) override;
    int GetImageMode() override;
    FocusTarget* GetFocusTarget() override { return &widget_; }
    void SetDocumentMode(int mode, int relayout) override;
    int GetDocumentMode() override { return document_mode_; }
    void SetShowScrollbars(int show) override;
    void SetForcedEncoding(const char* name, int keep) override;
    int GetStyleSheetCount() override { return 0; }
    CoreStyleSheet GetStyleSheet(int index) override;
    void SetStyleSheetEnabled(int index, int enabled) override;
    [[nodiscard]] int Relayout() override;
    int LoadElementImage(void* element) override;
    // The view takes the size; the current document is resized to what the
    // view shows.
    void OnViewResized(int width, int height) override;

    // Opening URLs.
    [[nodiscard]] int OpenUrlInHolder(const UrlHandle& url, const UrlHandle& referrer, bool check_expiry,
                                      bool reload, int frame_id, int load_flags);
    // Stops the holder's load and ends the window's loading display.
    int StopLoading(bool unload_document);
    void Close();

    // Queries.
    int Id() const { return id_; }
    int GetType() const { return type_; }
    std::uint32_t Flags() const { return flags_; }
    int TestFlags(std::uint32_t bits) const { return (flags_ & bits) != 0; }
    DocumentHolder* Holder() const { return holder_; }
    DocumentHolder* GetDocumentHolder(int frame_id);
    DocumentBase* GetCurrentDocument() const;
    DocumentBase* GetActiveDocument() const;
    DocumentBase* GetOpenerDocument() const;
    // Moves the highlight of the current document to its next (previous)
    // link: 1 when one took it.
    int HighlightNextLink(bool forward);
    // The window's navigation handler, made on first use; null when it
    // could not be made.
    NavigationHandler* GetNavigationHandler();
    // A direction key (0 right, 90 up, 180 left, 270 down) moves the
    // highlight, or scrolls when nothing lies in the direction: 1 when
    // something moved.
    int MoveHighlightByKey(int direction);
    // A document of the window goes away; a page was laid out.
    void OnDocumentGone(const DocumentBase* document);
    void OnDocumentLaidOut();
    // Tells the user interface that the keyboard highlight moved to
    // another element (moved), or that none is highlighted any more.
    void ReportHighlight(bool moved);
    DrawingDevice* GetDrawingDevice() const { return drawing_device_; }
    WindowController* Controller() const { return controller_; }
    // The window stops telling its controller anything (the controller is
    // being released).
    void DetachController() { controller_ = nullptr; }
    TopLevelWindow* UiWindow() const { return ui_window_; }
    const char16_t* GetName() const { return name_.Text(); }
    BrowserWindow* Opener() const { return opener_; }
    int OpenerFrameId() const { return opener_frame_id_; }
    void SetOpener(BrowserWindow* opener, int frame_id) {
        opener_ = opener;
        opener_frame_id_ = frame_id;
    }
    int TargetWindowId() const { return target_window_id_; }
    BrowserWindow* GetTargetWindow() const;
    int WindowState() const { return window_state_; }
    void SetWindowState(int state) { window_state_ = state; }
    int Busy() const { return busy_; }
    int LoadingState() const { return loading_state_; }
    int SecurityGrade() const { return security_level_; }
    const ProgressInfo& Progress() const { return progress_; }
    const char16_t* StatusText() const { return status_buffer_; }
    int ShowImages() const { return show_images_; }
    int LoadImages() const { return load_images_; }
    int UrlFlag() const { return url_flag_; }
    // Windows of types 6 and 8 show content handed to them with the
    // resources stored for it, without a history of their own (6 keeps one
    // entry, 8 none).
    bool ShowsStoredContent() const { return type_ == 6 || type_ == 8; }
    // Such a window, or one showing a part of a MIME message.
    bool ShowsMessageContent() const { return ShowsStoredContent() || url_flag_ != 0; }
    void SetUrlFlag(bool mime_part) {
        url_flag_ = mime_part;
        url_flag_clear_ = !mime_part;
    }
    int PreferCache() const { return prefer_cache_; }
    void SetPreferCache(int prefer) { prefer_cache_ = prefer; }
    int WmlTaskLoad() const { return wml_task_load_; }
    void SetWmlTaskLoad(int value) { wml_task_load_ = value; }
    int ProjectionMode() const { return projection_mode_; }
    // Shows the window's documents in projection mode (on) or back on the
    // screen: the page is styled again for the other media and laid out
    // anew, in projection mode page by page.
    void SetProjectionMode(int on);
    int Handheld() const { return handheld_; }
    // 0 online; offline: 1 and 2 (an image that could not load waits to
    // load later), 3 (nothing that failed is kept for later). Asked first
    // while the preference "Offline Mode" is on, 1.
    int GetOfflineState();
    void SetOfflineState(int state) { offline_state_ = state; }
    int LayoutMode() const { return layout_mode_; }
    int FollowDocumentMode() const { return follow_document_mode_; }

    // Setters of what the user interface shows.
    void ApplyWindowType(int type);
    void AdoptDocumentType(int document_kind);
    [[nodiscard]] int SetName(const char16_t* name);
    void SetTargetWindow(BrowserWindow* window);
    void SetStatusText(const char16_t* text);
    void SetDefaultStatusText(const char16_t* text);
    void ClearStatusText();
    void SetTitle(const char16_t* text, bool keep_status);
    void UpdateTitle();
    // Reports a failure status through the dispatcher's flags; answers it.
    int ReportError(int status);
    [[nodiscard]] int MarkUrlVisited(const UrlHandle& url);
    // Records a visit of the URL with the title (null: the URL's own text)
    // in the global history, when there is one, the window keeps history
    // and the URL is one the history keeps (not the browser's own pages);
    // 0, or -2 when out of memory.
    [[nodiscard]] int AddToGlobalHistory(const UrlHandle& url, const char16_t* title);
    // Gives a URL that is not shown to the user interface to be saved.
    void HandToUserInterface(const UrlHandle& url, int frame_id);
    // Tells the user interface the address of the document shown.
    void ShowAddress(const UrlHandle& url);
    void ShowLinkInfo(const char16_t* url_text, const char16_t* fragment, int has_title, const char16_t* title);

    // Loading display.
    void UpdateProgress();
    void SetInlineCounts(int loaded, int loaded_bytes, int total, int expected_bytes);
    void ResetProgress();
    void LoadingStarted(bool reset_progress, bool reset_security);
    void LoadingFinished();
    void ShowErrorMessage(int error_code, const UrlHandle& url, const char16_t* extra_text);
    void ShowLoadError(int error_code, const UrlHandle& url);
    // A window that shows no document yet shows a load error as its page
    // (see MakeErrorPage): false when it shows a document, shows no error
    // messages, or the page could not be made or opened.
    bool ShowErrorPage(int error_code, const UrlHandle& url, const char16_t* extra_text);

    // Window history numbers.
    int HistoryCurrent() const { return history_current_; }
    void SetHistoryCurrent(int number) { history_current_ = number; }
    int HistoryMin() const { return history_min_; }
    int HistoryMax() const { return history_max_; }
    int HistoryNumberTaken() const { return history_number_taken_; }
    void SetHistoryNumberTaken(int taken) { history_number_taken_ = taken; }
    void SetHistoryTrimPending() { history_trim_pending_ = 1; }
    int HistoryTrimPending() const { return history_trim_pending_; }
    int TakeNewHistoryNumber();
    void SetHistoryNumber(int number);
    void GoToHistoryNumber(int number, bool show);
    // Shows the entry of the number (kept within the bounds), as Back and
    // Forward do for one step; a script's history move.
    void GoToHistoryPosition(int number);
    void ShowCurrentHistoryEntry();
    void ApplyHistoryLimit();
    void TrimHistory(int limit);
    void RederiveHistoryBounds();
    // Lowers historyMax after the entry with that number left the time line.
    void OnLastEntryRemoved(DocumentHolder* holder, int number);
    void OnFirstEntryRemoved(DocumentHolder* holder, int number);

    // The user interface's listener of the window (script dialogs, focus,
    // outer size); null without one.
    WindowUiListener* UiListener() const;
    // The status and default status texts scripts set.
    const char16_t* ScriptStatusText() const { return status_text_.Text(); }
    const char16_t* DefaultStatusText() const { return default_status_text_.Text(); }

private:
    WindowLoadingListener* LoadingListener() const;
    void NotifyProgress();
    // Copies the current document's progress counts into the record.
    void TakeDocumentProgress();
    void RefreshStatusPointer();
    void HandlePendingLoad(std::uintptr_t record, std::intptr_t frame_id, bool flagged);
    void HandleSetScale(std::intptr_t value);
    // The current top-level document of the holder of a frame id (the
    // window's own for -1), null when none.
    TopLevelDocument* TopLevelDocumentOfFrame(std::uintptr_t frame_id);
    void AfterHistoryMove();
    // Whether the number is present walking from the window's current entry.
    bool HasNumber(int number, int forward) const;

    int id_;
    std::uint32_t flags_ = 0;
    int offline_state_ = 0;
    WindowController* controller_;
    TopLevelWindow* ui_window_;
    ProgressInfo progress_;
    DrawingDevice* drawing_device_ = nullptr;
    DocumentHolder* holder_ = nullptr;
    MessageDispatcher* dispatcher_ = nullptr;
    UniString status_text_;
    UniString default_status_text_;
    int loading_state_ = 0;
    int window_state_ = kNotLoading;
    int projection_mode_ = 0;
    int url_flag_ = 0;
    int url_flag_clear_ = 1;
    int wml_task_load_ = 0;
    int show_images_ = 1;
    int load_images_ = 1;
    int handheld_ = 0;
    int follow_document_mode_ = 0;
    int layout_mode_ = 0;
    int scale_ = 100;
    std::int32_t loaded_byte_count_ = 0;
    std::int32_t content_size_ = -1;
    std::time_t load_start_time_ = 0;
    char16_t status_buffer_[kStatusBufferUnits] = {};
    char16_t secondary_status_buffer_[kStatusBufferUnits] = {};
    int target_window_id_ = 0;
    int show_scrollbars_ = 1;
    InlineLoadCounts inline_counts_;
    int busy_ = 0;
    int prefer_cache_ = 0;
    UniString name_;
    int document_mode_ = 0;
    ByteString forced_encoding_;
    int security_level_ = kNoSecurityGrade;
    BrowserWidget widget_{this};
    UniString security_text_;
    int history_current_ = 0;
    int history_min_ = 1;
    int history_max_ = 0;
    int history_number_taken_ = 0;
    int history_trim_pending_ = 0;
    UniString title_;
    int type_ = 0;
    BrowserWindow* opener_ = nullptr;
    int opener_frame_id_ = -1;
    int close_lock_ = 0;
    int close_pending_ = 0;
    std::unique_ptr<NavigationHandler> navigation_handler_;
};

}  // namespace velka
