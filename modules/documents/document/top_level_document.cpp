/*
 * Feeds a URL's stored or arriving content to a parser driver in slices, gives the resulting tree
 * a view or frames, and reports the end of the load. StartParsing and data messages both lead to
 * FeedParser, which runs ParseSlice, then RecreateContentDocument, and then either posts a message
 * for the next slice or tries FinishIfAllLoaded. From there OnAllLoaded tells the holder and the
 * parent document, and sends the load event once the frames are loaded too. These steps share
 * driver_, reader_ and content_document_, raw pointers this document gives up itself, so teardown
 * takes the view and frames before the parser and its tree.
 */
#include "documents/document/top_level_document.h"

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/form_field_object.h"
#include "documents/document/content_document.h"
#include "documents/document/script_environment.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/window_history_entry.h"
#include "documents/window/browser_window.h"
#include "render/device/drawing_device.h"
#include "url/loading/content_reader.h"
#include "url/loading/content_sniffing.h"
#include "url/loading/load_options.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Stored data is fed in slices, one every 50 ms.
constexpr int kSliceDelayMs = 50;
// The parser may ask for a bigger buffer this often in one step.
constexpr int kMaxGrowSteps = 64;
// StartParsing's answer when parsing started.
constexpr int kParsingStarted = 3;
// A page that refreshes to a local file waits at least this long.
constexpr int kMinimumLocalRefreshSeconds = 2;
// Refresh timers of every document are told apart by their number.
int GlobalRefreshTimerCount = 0;

}  // namespace

// The window's mode, scale and image switches are copied before UpdateLayoutMode runs, because the
// document's mode is worked out from them. Without a window the member defaults stay: scale 100,
// images loaded and shown.
TopLevelDocument::TopLevelDocument(DocumentHolder* holder, const UrlHandle& url, int width, int height,
                                   int frame_id, bool plugin_document)
    : DocumentBase(holder, url, width, height, frame_id), plugin_document_(plugin_document) {
    SetCssCountersLookup(&TopLevelDocument::CountersOf);
    if (BrowserWindow* window = DocumentBase::GetWindow()) {
        layout_mode_ = window->GetLayoutMode();
        auto_layout_mode_ = window->FollowDocumentMode();
        scale_ = window->GetScale();
        images_loaded_ = window->LoadImages() != 0;
        images_shown_ = window->ShowImages() != 0;
    }
    reloaded_ = holder && holder->Reloading();
    UpdateLayoutMode();
}

// The order matters: frames, deferred actions, the content document and the element lists go while
// the tree still exists, and ReleaseParser follows. SetShown(0) ends the scripts only when the
// document was shown; the last call covers one that was not.
TopLevelDocument::~TopLevelDocument() {
    destroying_ = 1;
    // While the count is above zero Unload returns 0 and does nothing, so a call arriving during
    // the hiding cannot tear the document down a second time.
    ++busy_count_;
    // Hiding a document that goes cannot fail in a way anyone could act on.
    (void)SetShown(0);
    --busy_count_;
    DeleteFrames();
    RunDeferredActions();
    DeleteContentDocument();
    post_reflow_elements_.DeleteAll();
    after_reflow_list_.DeleteAll();
    DropInlineLoads();
    pages_.Clear();
    ReleaseParser();
    ShutDownScripting();
}

void TopLevelDocument::ReleaseParser() {
    delete reader_;
    reader_ = nullptr;
    // The counters' entries name elements of the tree that goes with the
    // parser.
    counters_.Clear();
    // The tracker goes before its tree; its scripts hear no more of it.
    if (driver_ && driver_->GetDocumentTree()) driver_->GetDocumentTree()->SetScriptTracker(nullptr);
    script_tracker_.reset();
    if (driver_) ParserDriver::Release(driver_);
}

// Loading state and URL messages are compared with this final record, not with the one url_ names
// directly. It is null for an empty URL, so callers test it.
UrlRecord* TopLevelDocument::TargetRecord() const {
    return url_.IsEmpty() ? nullptr : url_.Record()->GetFinalRecord(true);
}

bool TopLevelDocument::IsUrlLoading() const {
    UrlRecord* record = TargetRecord();
    return record && record->GetLoadStatus() == kUrlLoading;
}

WindowPort* TopLevelDocument::GetWindow() {
    return DocumentBase::GetWindow();
}

int TopLevelDocument::WindowDocumentKind() {
    BrowserWindow* window = DocumentBase::GetWindow();
    return window ? window->GetType() : 0;
}

void TopLevelDocument::RequestRestart() {
    if (holder_) holder_->SetRecreatePending(1);
}

bool TopLevelDocument::IsRestartRequested() const {
    return holder_ && holder_->RecreatePending();
}

void TopLevelDocument::UpdateTitle() {
    if (shown_ && holder_) holder_->UpdateTitle();
}

int TopLevelDocument::GoToFragment(const char16_t* name) {
    if (!content_document_) return -1;
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    // IsLayoutPending is also true for a missing root, so it has to be asked first: the root is
    // dereferenced only when there is one.
    if (IsLayoutPending() || !root->GetLayoutBox()) {
        // Its elements have no place yet (the load ends before the first
        // reflow): the fragment waits for the layout.
        try {
            // A null name is kept as empty text, since a string cannot be assigned from a null
            // pointer. The 0 returned below means the request was accepted, not that the view has
            // scrolled.
            pending_fragment_ = name ? name : u"";
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        return 0;
    }
    // A jump made now replaces a fragment still waiting from an earlier call, which would
    // otherwise scroll the view away later.
    pending_fragment_.reset();
    return content_document_->GoToFragment(name);
}

bool TopLevelDocument::HasScrollDependentContent() {
    return content_document_ ? content_document_->HasScrollDependentContent() : false;
}

bool TopLevelDocument::HasFixedContent() {
    return fixed_background_ || (content_document_ && content_document_->HasFixedContent());
}

void TopLevelDocument::InvalidateView() {
    DrawingDevice* device = GetDrawingDevice();
    if (!device) return;
    device->InvalidateRect(0, 0, device->GetVisibleWidth(), device->GetVisibleHeight());
    device->RequestUpdate();
}

void TopLevelDocument::InvalidateArea(int left, int top, int right, int bottom) {
    // The device takes an origin and a size, so the edges are subtracted: 10, 20, 110, 70 becomes
    // a rectangle 100 wide and 50 high. Unlike InvalidateView, this requests no update.
    if (DrawingDevice* device = GetDrawingDevice()) device->InvalidateRect(left, top, right - left, bottom - top);
}

const char16_t* TopLevelDocument::GetTitle() {
    return driver_ ? driver_->GetTitle() : nullptr;
}

void TopLevelDocument::GetRefreshUrl(UrlHandle& out) {
    out = UrlHandle();
    DocumentTree* tree = GetDocumentTree();
    if (!tree || tree->RefreshDelay() < 0) return;
    // A refresh without a URL of its own yields the page's own URL. With a negative delay, which
    // stands for no refresh, out has been left empty above.
    out = tree->RefreshUrl() ? *tree->RefreshUrl() : url_;
}

int TopLevelDocument::StartClientRefresh() {
    DocumentTree* tree = GetDocumentTree();
    if (!tree || !holder_ || !IntegerPrefOrDefault(kPrefClientRefresh)) return 0;
    int delay = tree->RefreshDelay();
    const UrlHandle* target = tree->RefreshUrl();
    if (delay < 0 || !target || target->IsEmpty()) return 0;
    bool local = target->Record()->Name().GetType() == kUrlTypeFile;
    // Delays are in seconds, the timer in milliseconds. A local file with delay 0 waits 2000 ms
    // and one with delay 5 waits 5000 ms; for other URL types delay 0 stays 0.
    int delay_ms = local && delay < kMinimumLocalRefreshSeconds ? kMinimumLocalRefreshSeconds * 1000 : delay * 1000;
    holder_->SetRefreshTimer(++GlobalRefreshTimerCount, delay_ms);
    return 0;
}

int TopLevelDocument::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    return message == MSG_URL_LOADING_STATUS ? HandleInlineLoadStatus(first) : 0;
}

int TopLevelDocument::LoadDocument(const UrlHandle& url, bool keep_inline_loads, bool drop_scripts) {
    // Runs first, while the old page's form controls still exist. A failure returns before the old
    // page is torn down.
    VELKA_RETURN_IF_FAILED(PrepareHide());
    check_expiry_ = 1;
    load_finished_ = 0;
    DeleteContentDocument();
    DeleteFrames();
    ReleaseParser();
    SetUrl(url);
    RunDeferredActions();
    if (!keep_inline_loads) DropInlineLoads();
    // Read again here because one document object can serve several loads, and the constructor's
    // answer holds only for the first.
    reloaded_ = holder_ && holder_->Reloading();
    characters_fed_ = 0;
    pending_style_sheets_ = 0;
    narrow_width_limit_ = 0;
    SetScrollY(0, 0, 0);
    SetScrollX(0, 0, 0);
    return ResetScriptState(drop_scripts);
}

// Answers 0 when busy and 1 when done. With keep_state the parser, its tree and the inline loads
// survive, and only the reflow flags and the content document are touched.
int TopLevelDocument::Unload(int keep_state) {
    if (busy_count_ > 0) return 0;
    reflowing_ = 0;
    reflow_again_ = 0;
    if (content_document_) content_document_->Unload(keep_state);
    if (!keep_state) {
        ReleaseParser();
        RunDeferredActions();
        DropInlineLoads();
        pending_style_sheets_ = 0;
        check_expiry_ = 1;
        reflow_forced_ = 0;
    }
    return 1;
}

int TopLevelDocument::StopLoading(int) {
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root) root->StopLoading();
    StopInlineLoads(false);
    // The scripts that held the parser end (a source that will not come
    // now, a script still running); the page's text that came goes on to
    // the parser, read whole when the page itself had come.
    const bool held = EndScriptsHoldingParser();
    UrlRecord* record = TargetRecord();
    // The whole text has arrived but a script kept part of it from the parser. A posted message
    // continues the parse with reader_ in place, whereas FinishStoppedLoad would delete the reader
    // and end the text at what is buffered.
    if (held && record && record->GetLoadStatus() == kUrlLoaded && driver_ && !driver_->IsFinished()) {
        PostDataLoaded();
        return 0;
    }
    FinishStoppedLoad();
    return 0;
}

bool TopLevelDocument::IsEmptyDocument() {
    return !driver_ || !driver_->GetRootElement();
}

int TopLevelDocument::NeedsReload(int mode) {
    UrlRecord* record = TargetRecord();
    // A local file whose reader is still open has not been read to its end, so it is reloaded
    // whatever the base class would answer.
    if (record && record->Name().GetType() == kUrlTypeFile && reader_) return 1;
    return DocumentBase::NeedsReload(mode);
}

int TopLevelDocument::PrepareHide() {
    // Without a parser or a root the loop does not run, and the base class is still called.
    for (TreeNode* node = driver_ ? driver_->GetRootElement() : nullptr; node; node = node->Next())
        if (FormFieldObject* object = static_cast<MarkupElement*>(node)->GetFormFieldObject()) object->PrepareHide();
    return DocumentBase::PrepareHide();
}

int TopLevelDocument::SetShown(int shown) {
    ++busy_count_;
    reflow_posted_ = 0;
    frameset_reflow_posted_ = 0;
    print_mark_ = false;
    int unloaded = kStatusOk;
    // Only the change from shown to hidden ends the page. The parse is closed first, then the
    // unload handlers run, then scripting shuts down; handlers run after the shutdown would have
    // no environment.
    if (!shown && shown_) {
        FinishStoppedLoad();
        // Leaving the page ends its scripts, once its unload handlers ran
        // (a document that goes with its window hears none).
        if (script_environment_ && !destroying_) unloaded = script_environment_->RunUnloadHandlers();
        ShutDownScripting();
        // The page is laid out anew when it is shown again.
        reflow_forced_ = 1;
    }
    int answer = DocumentBase::SetShown(shown);
    // The first negative status becomes the answer, and the steps after it are skipped: a failed
    // unload handler still lets the base class hide, but the content document and frames are then
    // not called.
    if (unloaded < 0 && answer >= 0) answer = unloaded;
    if (content_document_ && answer >= 0) answer = content_document_->SetShown(shown);
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root && answer >= 0) answer = root->SetShown(shown != 0);
    --busy_count_;
    return answer;
}

bool TopLevelDocument::TakePrintMark() {
    const bool taken = print_mark_;
    print_mark_ = true;
    return taken;
}

// May be called repeatedly, as an open reader is kept. False means the URL has no load state to
// read from yet, and StartParsing then starts a load and tries again.
bool TopLevelDocument::OpenContentReader() {
    if (reader_) return true;
    UrlRecord* record = TargetRecord();
    UrlLoadState* state = record ? record->LoadState() : nullptr;
    if (!state) return false;
    reader_ = state->CreateContentReader(GetMessageDispatcher(), false, true, DocumentBase::GetWindow());
    return reader_ != nullptr;
}

int TopLevelDocument::CreateParserDriver() {
    // A new parse may enter its WML card once more.
    wml_card_entered_ = 0;
    int status = ParserDriver::Create(this, driver_);
    // A dummy driver cannot parse, so it is released like a failed one. The caller sees out of
    // memory in both cases, whatever status Create gave.
    if (status >= 0 && driver_ && !driver_->IsDummy()) return AttachScriptTracker();
    if (driver_) ParserDriver::Release(driver_);
    return kStatusOutOfMemory;
}

int TopLevelDocument::StartParsing() {
    // An existing driver means the page was parsed before and is being shown again: nothing is
    // read, and only a WML card is entered anew.
    if (driver_) return EnterWmlCard(true);
    UrlRecord* record = TargetRecord();
    // Plug-in, image and javascript: documents do not get their page from the URL's text, so no
    // reader is opened and no load is started for them.
    bool reads = !plugin_document_ && record && !IsImageUrl(record) && record->Name().GetType() != kUrlTypeJavascript;
    if (reads && !OpenContentReader() && record->GetLoadStatus() == kUrlNotLoaded && GetMessageDispatcher()) {
        UrlHandle referrer;
        holder_->GetUrl(false, referrer);
        (void)url_.Record()->Load(GetMessageDispatcher(), referrer, LoadOptions());
        OpenContentReader();
    }
    characters_fed_ = 0;
    load_finished_ = 0;
    VELKA_RETURN_IF_FAILED(CreateParserDriver());
    (void)ResetScriptState(true);
    TakeWindowLayoutMode();
    int fed = FeedParser(false);
    return fed < 0 ? fed : kParsingStarted;
}

int TopLevelDocument::ParseSlice(bool& more, bool stopped) {
    more = false;
    UrlHandle base = url_;
    // A javascript: or empty URL cannot serve as a base for relative links, so the holder's URL
    // takes its place.
    if ((base.IsEmpty() || base.Record()->Name().GetType() == kUrlTypeJavascript) && holder_) holder_->GetUrl(false, base);
    // Each round offers the buffer to the parser. When the parser wants more than the buffer
    // holds, the buffer grows and the next round offers the unread rest with what follows.
    for (int step = 0; step < kMaxGrowSteps; ++step) {
        std::uint32_t units = 0;
        const char16_t* data = u"";
        if (reader_) {
            try {
                // The reader counts bytes and the parser counts 16-bit units: 4096 bytes are 2048
                // units. RetrieveData reports failure by throwing an int status, which becomes the
                // return value here.
                units = reader_->RetrieveData(more) / 2;
            } catch (int status) {
                return status;
            }
            // Nothing is parsed from a replaced reader; more is set so that the caller does not
            // take the text as finished.
            if (reader_->IsReplaced()) {
                more = true;
                return 0;
            }
            // With no units data stays the empty literal, so the parser gets a valid pointer
            // either way.
            if (units) data = reinterpret_cast<const char16_t*>(reader_->Buffer());
        } else if (IsUrlLoading()) {
            // Without a reader, a URL still loading means wait. One that is not loading falls
            // through with zero units, which lets the parser see the end of its input.
            more = true;
            return 0;
        }
        bool wanted = false;
        bool more_to_come = more || IsUrlLoading();
        int left = driver_->ProcessData(base, data, static_cast<int>(units), wanted, more_to_come,
                                        stopped && !more_to_come);
        if (left < 0) return left;
        // ProcessData returns the units it left. Of 2048 units with 48 left, 2000 are counted as
        // fed and 4000 bytes consumed; the 48 stay in the reader for the next offer.
        std::uint32_t taken = units - static_cast<std::uint32_t>(left);
        characters_fed_ += static_cast<std::int32_t>(taken);
        if (reader_) reader_->ConsumeData(taken * 2);
        if (!wanted || driver_->IsFinished()) return 0;
        // Growing comes after consuming, so only the unread rest has to be carried over. An answer
        // of 0 means no larger buffer could be had.
        if (reader_ && reader_->GrowBuffer(0) == 0) return kStatusOutOfMemory;
    }
    return 0;
}

void TopLevelDocument::FinishStoppedLoad() {
    // With no parse to close, only the reader goes. This makes the call harmless after a normal
    // end of loading.
    if (!driver_ || driver_->IsFinished()) {
        delete reader_;
        reader_ = nullptr;
        return;
    }
    // What is buffered goes to the parser in a single call marked as the last and as stopped. Its
    // status and any units it leaves are ignored, because the reader is deleted right after.
    std::uint32_t units = reader_ ? reader_->BufferedCount() / 2 : 0;
    const char16_t* data = units ? reinterpret_cast<const char16_t*>(reader_->Buffer()) : u"";
    bool wanted = false;
    (void)driver_->ProcessData(url_, data, static_cast<int>(units), wanted, false, true);
    delete reader_;
    reader_ = nullptr;
}

int TopLevelDocument::FeedParser(bool flush) {
    if (!driver_) return 0;
    if (plugin_document_ || IsImageDocument()) return FeedGeneratedPage();
    // Two cases lack a reader. Before the tree is ready one is opened; afterwards the text has
    // been read through, and only the reflow and the end-of-load check remain.
    if (!reader_) {
        if (!driver_->IsReadyForLayout()) {
            OpenContentReader();
        } else {
            PostReflowMessage();
            return FinishIfAllLoaded();
        }
    }
    BrowserWindow* window = DocumentBase::GetWindow();
    UrlRecord* record = TargetRecord();
    if (window) {
        bool mime_part = record && (record->Flags() & UrlRecord::kMimeDocument) != 0;
        window->SetUrlFlag(window->ShowsMessageContent() || mime_part);
    }
    bool more = false;
    VELKA_RETURN_IF_FAILED(ParseSlice(more, false));
    VELKA_RETURN_IF_FAILED(RecreateContentDocument());
    // A script holds the parser: what came before it shows meanwhile.
    if (DocumentTree* tree = driver_->GetDocumentTree(); tree && tree->ScriptTracker()->IsWaitingForScript())
        PostReflowMessage();
    VELKA_RETURN_IF_FAILED(EnterWmlCard(false));
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    auto first = reinterpret_cast<std::uintptr_t>(record);
    // While the URL loads, its own data messages bring the next call. Once it has stopped loading
    // none will come, so leftover data needs a posted message or the parse would stall.
    if (dispatcher && record && ((more && !IsUrlLoading()) || (holder_ && holder_->RecreatePending()))) {
        // Stored data left: the next slice comes with a message of our own.
        dispatcher->RemoveDelayedMessage(MSG_URL_DATA_LOADED, first, 0);
        (void)dispatcher->PostDelayedMessage(MSG_URL_DATA_LOADED, first, 0, kSliceDelayMs);
    }
    (void)flush;
    if (!more) {
        (void)ResetScriptState(false);
        // Both conditions are needed: a ready tree with the URL still loading could get more text.
        // Later calls find no reader and take the short branch above.
        if (driver_->IsReadyForLayout() && !IsUrlLoading()) {
            delete reader_;
            reader_ = nullptr;
            PostReflowMessage();
        }
    }
    return more ? 0 : FinishIfAllLoaded();
}

int TopLevelDocument::FinishIfAllLoaded() {
    // load_finished_ lets OnAllLoaded run once per load; LoadDocument and StartParsing clear it.
    // Any unfinished part answers 0, and the check is repeated on a later call.
    if (!driver_ || !driver_->IsFinished() || load_finished_ || IsUrlLoading() || !AreInlineLoadsDone()) return 0;
    return OnAllLoaded();
}

int TopLevelDocument::RecreateContentDocument() {
    if (content_document_ || !driver_ || !GlobalContentDocumentMaker) return 0;
    // A frameset shows its frames once its FRAMESET is complete; a page
    // gets a view.
    if (driver_->GetLoadState() == 2) return CheckFrameset();
    // Load state 1 is a page, the only state that gets a view here. In other states the call does
    // nothing and FeedParser tries again after the next slice.
    if (driver_->GetLoadState() != 1 || frameset_root_) return 0;
    DocumentBase* made = nullptr;
    VELKA_RETURN_IF_FAILED(GlobalContentDocumentMaker(this, made));
    content_document_ = made;
    // The scroll position kept by this document is handed to the new view before it is shown, so
    // that it opens at the right place.
    content_document_->SetScrollY(scroll_y_, 0, 0);
    content_document_->SetScrollX(scroll_x_, 0, 0);
    int shown = content_document_->SetShown(1);
    // Deleting the failed view clears content_document_, so a later call can make another.
    if (shown < 0) DeleteContentDocument();
    return shown < 0 ? shown : 0;
}

void TopLevelDocument::DeleteContentDocument() {
    if (!content_document_) return;
    DocumentBase* document = content_document_;
    // The member is cleared before unloading, so code reached from Unload finds no content
    // document and a nested call returns at once instead of deleting it twice.
    content_document_ = nullptr;
    document->Unload(0);
    delete document;
}

int TopLevelDocument::HandleUrlMessage(unsigned message, UrlRecord* record, std::intptr_t second) {
    if (record && record != TargetRecord()) {
        // A message about another URL may be a frame's.
        int answer = 0;
        // Both frame trees get the message even when the first fails; the first failure is the one
        // returned.
        for (FrameNode* root : {frameset_root_, inline_frame_root_}) {
            int status = root ? root->PassUrlMessage(message, reinterpret_cast<std::uintptr_t>(record), second) : 0;
            if (status < 0 && answer == 0) answer = status;
        }
        return answer;
    }
    if (!record) return 0;
    if (message == MSG_URL_NOT_RELOADED) return StartClientRefresh();
    if (message != MSG_URL_DATA_LOADED) return 0;
    // Data can arrive before StartParsing has made a driver, so one is made on demand.
    if (!driver_) VELKA_RETURN_IF_FAILED(CreateParserDriver());
    return FeedParser(true);
}

bool TopLevelDocument::IsLoaded(int) {
    if (!driver_ || !driver_->IsFinished()) return false;
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root && !root->IsLoaded()) return false;
    // When the holder's current URL leads to another record than this document's, the document
    // does not count as loaded, even if its own content is complete.
    if (holder_ && !holder_->CurrentUrl().IsEmpty() && holder_->CurrentUrl().Record()->GetFinalRecord(true) != TargetRecord())
        return false;
    return !IsUrlLoading();
}

int TopLevelDocument::OnAllLoaded() {
    // Set before anyone is told, so that a notification below that leads back to FinishIfAllLoaded
    // does not end the load twice.
    load_finished_ = 1;
    // The window's loading display goes: the whole view is painted again,
    // also where a page laid out while it loaded (its scripts held the
    // parser) has nothing new to paint.
    InvalidateView();
    if (holder_) holder_->DocumentLoaded();
    // A reflow still held back by the loading delay comes at once.
    if (reflow_posted_) PostReflowMessage();
    // The frame that shows this document hears of it.
    if (DocumentBase* parent = GetParentDocument(); parent && parent->GetKind() == kKindTopLevel)
        static_cast<TopLevelDocument*>(parent)->FrameDocumentLoaded(frame_id_);
    // A META refresh counts from the end of the page's load.
    if (StartClientRefresh() == kStatusOutOfMemory) return kStatusOutOfMemory;
    // The page itself is complete, but its frames may not be. The load event is then left for
    // OnFramesLoaded.
    if (!IsLoaded(1)) return 0;
    return FireLoadEvents(false);
}

bool TopLevelDocument::IsTreeLoaded() const {
    return (load_flags_ & kCountsAsLoaded) != 0;
}

int TopLevelDocument::FireLoadEvents(bool) {
    load_flags_ |= kCountsAsLoaded;
    if (!IsTreeLoaded()) return 0;
    if (load_flags_ & kLoadEventSent) return 0;
    // The bit is set before sending, so a listener that causes another call here does not get a
    // second event. The registered listener hears the event before the page's scripts do.
    load_flags_ |= kLoadEventSent;
    if (GlobalDocumentEventListener) GlobalDocumentEventListener->OnDocumentEvent(this, kEventLoad);
    return SendDocumentEvent(kScriptLoadEvent);
}

MarkupElement* TopLevelDocument::DocumentEventTarget() const {
    MarkupElement* target = frameset_root_ ? frameset_root_->FindFrameElement() : nullptr;
    // A frameset's element wins over the body, and the body over the document element. The cast
    // gives null both for a missing content document and for one of another class.
    if (auto* content = dynamic_cast<ContentDocument*>(content_document_); !target && content)
        target = content->GetBodyElement();
    if (!target && driver_) target = driver_->GetDocumentElement();
    return target;
}

int TopLevelDocument::SendDocumentEvent(int event) {
    // The document's own listeners hear what the element does not.
    MarkupElement* target = DocumentEventTarget();
    const int numbers[4] = {};
    return target ? HandleEvent(event, target, nullptr, numbers, 0) : kStatusOk;
}

int TopLevelDocument::ResetScriptState(bool clear_load_flags) {
    // Clearing both bits lets the next load send its event again: flags of 3 become 0. FeedParser
    // passes false, which leaves them as they are.
    if (clear_load_flags) load_flags_ &= ~(kLoadEventSent | kCountsAsLoaded);
    return 0;
}

void TopLevelDocument::SetUrl(const UrlHandle& url) {
    // The history entry follows only if it holds this very document, and the holder's current URL
    // only while this document is shown; a hidden document must not change what the holder
    // displays.
    if (holder_ && holder_->CurrentEntry() && holder_->CurrentEntry()->GetDocument() == this)
        holder_->CurrentEntry()->SetUrl(url);
    if (holder_ && shown_) holder_->SetCurrentUrl(url);
    url_ = url;
}

}  // namespace velka

namespace velka {

CssCounters* TopLevelDocument::CountersOf(LayoutDocument* document) {
    // The layout side knows only LayoutDocument, so the cast finds the full object; a document of
    // another class has no counters here and gives null.
    auto* top = dynamic_cast<TopLevelDocument*>(document);
    return top ? &top->counters_ : nullptr;
}

}  // namespace velka
