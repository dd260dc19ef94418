// What a browser window shows of a load: the loading state with its status
// text, the progress record, the start and end of loading, the security
// grade and error messages.

#include <cstdarg>
#include <cstdio>

#include "core/language/language_table.h"
#include "core/memory/memory_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/text_length.h"
#include "core/text/uni_format.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/document_messages.h"
#include "documents/window/error_page.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_listeners.h"
#include "render/device/drawing_device.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The language string of each loading state; 0 for states without text.
int LoadingStateString(int state) {
    // States not listed, such as 2 and 12, give 0, on which SetLoadingState clears both status
    // texts.
    switch (state) {
        case 1: return 21060;
        case 3: return 21065;
        case 4: return 21760;
        case 5: return 21066;
        case 6: return 21067;
        case 7: return 21061;
        case 8: return 21062;
        case 9: return 21068;
        case 10: return 21064;
        case 11: return 21386;
        case 13: return 21063;
        case 14: return 21074;
        case 15: return 21454;
        case 16: return 21077;
        case 17: return 21078;
        case 26: return 21059;
        default: return 0;
    }
}

// Strings 21760 to 21799 take "%1" and "%2" in place of a C format.
constexpr int kFirstNumberedString = 21760;
// The range includes both ends. Of the strings above only 21760, for state 4, falls inside it.
constexpr int kLastNumberedString = 21799;
// The one state whose text is written to the secondary buffer.
constexpr int kStateResend = 14;
// Error codes whose message carries the load state's own text.
constexpr int kErrorWithDetailA = 32868;
constexpr int kErrorWithDetailB = 20000;
// A secure connection that failed after giving its text, which its load
// keeps as its progress text.
constexpr int kErrorSecureFailedWithText = 70376;
// Window types that show no error messages.
constexpr int kSilentType = 7;
// The two figures of the security grade that mean "none" and "unknown".
constexpr int kGradeNone = 0;

int FormatInto(char16_t* buffer, int size, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int written = FormatUni(buffer, size, format, args);
    va_end(args);
    return written;
}

// Expands a status pattern of the language file. Numbered patterns take
// "%1" (the text) and "%2" (the number); the others are printf patterns with
// one text argument, of which only "%s" (or "%ls") and "%%" are honoured: a
// pattern comes from a file, so no other conversion may read arguments.
void ExpandPattern(char16_t* buffer, int size, const char16_t* pattern, bool numbered, const char16_t* text,
                   int number) {
    // Sixteen units hold any 32-bit number: at most ten digits, a sign and the terminator.
    char16_t digits[16];
    FormatInto(digits, 16, u"%d", number);
    int out = 0;
    // One unit is always kept for the terminator, so size must be at least 1 and longer results
    // are cut.
    for (const char16_t* p = pattern; *p && out < size - 1; ++p) {
        const char16_t* insert = nullptr;
        int skip = 0;
        // A numbered pattern "Waiting %2 for %1" with text "host" and number 3 gives "Waiting 3
        // for host".
        if (p[0] == u'%' && numbered && (p[1] == u'1' || p[1] == u'2')) {
            insert = p[1] == u'1' ? text : digits;
            skip = 1;
        } else if (p[0] == u'%' && !numbered && p[1] == u's') {
            insert = text;
            skip = 1;
        } else if (p[0] == u'%' && !numbered && p[1] == u'l' && p[2] == u's') {
            insert = text;
            skip = 2;
        } else if (p[0] == u'%' && !numbered && p[1] == u'%') {
            insert = u"%";
            skip = 1;
        }
        // A percent sign that starts no accepted mark is copied like any other character, so "%d"
        // appears as it stands and reads no argument.
        if (!insert) {
            buffer[out++] = *p;
            continue;
        }
        // Inserted text is copied without being scanned, so a percent sign within it is not
        // expanded. The skip passes the rest of the mark, and the loop's own step passes the
        // percent sign.
        for (; *insert && out < size - 1; ++insert) buffer[out++] = *insert;
        p += skip;
    }
    buffer[out] = 0;
}

}  // namespace

// The data pointer is null or a terminated UTF-16 text to insert in the state's pattern. The text
// is written to a buffer first, then published through RefreshStatusPointer, and the listener is
// told last, since its record carries that pointer.
void BrowserWindow::SetLoadingState(int state, void* data) {
    const auto* text = static_cast<const char16_t*>(data);
    if (state == kStateResend) {
        dispatcher_->PostMessage(MSG_RESEND_LOADING_INFO, 0, 0);
        // A resend text already present is kept and ends the call. Otherwise the main buffer is
        // emptied, so that RefreshStatusPointer copies the new secondary text into it.
        if (secondary_status_buffer_[0]) return;
        status_buffer_[0] = 0;
    }
    // A repeated state counts only when it brings text, which may differ from the last one.
    if (state == loading_state_ && !text) return;
    loading_state_ = state;
    int id = LoadingStateString(state);
    if (state == 0 || id == 0) {
        if (UiListener()) UiListener()->ClearStatusText(controller_);
        status_buffer_[0] = 0;
        secondary_status_buffer_[0] = 0;
    } else {
        UniString pattern;
        // A failed lookup is reported but does not end the call: the pattern is then taken as it
        // is, or as empty when it has no text.
        if (GlobalLanguageTable && GlobalLanguageTable->GetString(id, pattern) < 0) ReportError(kStatusOutOfMemory);
        const char16_t* format = pattern.Text() ? pattern.Text() : u"";
        char16_t* target = state == kStateResend ? secondary_status_buffer_ : status_buffer_;
        // The number is the count of connections waiting for a free slot
        // (state 4 only), as the network layer counts them.
        bool numbered = id >= kFirstNumberedString && id <= kLastNumberedString;
        int waiting = state == kStateWaitingForSlot && GlobalWaitingConnectionCounter ? GlobalWaitingConnectionCounter() : 0;
        ExpandPattern(target, kStatusBufferUnits, format, numbered, text ? text : u"", waiting);
    }
    RefreshStatusPointer();
    if (holder_ && (holder_->LoadState() == DocumentHolder::kIdle || holder_->LoadState() == DocumentHolder::kShown))
        TakeDocumentProgress();
    progress_.data_arriving = state == kStateArriving || state == kStateArriving + 1;
    NotifyProgress();
}

void BrowserWindow::RefreshStatusPointer() {
    // An empty main buffer is filled with a copy of the secondary text, so status_text can point
    // to the same buffer in either case. The copy stops one unit short to leave room for the
    // terminator.
    if (!status_buffer_[0]) {
        int i = 0;
        for (; secondary_status_buffer_[i] && i < kStatusBufferUnits - 1; ++i) status_buffer_[i] = secondary_status_buffer_[i];
        status_buffer_[i] = 0;
    }
    progress_.status_text = status_buffer_;
}

void BrowserWindow::TakeDocumentProgress() {
    DocumentBase* document = GetCurrentDocument();
    // Without a document the progress record keeps its earlier figures.
    if (document) document->CollectLoadProgress(progress_);
}

void BrowserWindow::NotifyProgress() {
    WindowLoadingListener* listener = LoadingListener();
    if (!listener) return;
    // The record lives only for this call, and its status text points into the window's buffer,
    // which the next state overwrites. A listener that needs either later must copy it.
    WindowProgressRecord record;
    record.first_count = progress_.inline_loaded;
    record.second_count = progress_.inline_total;
    record.loaded_bytes = progress_.bytes_loaded;
    record.total_bytes = progress_.bytes_expected;
    record.status_text = progress_.status_text;
    record.flag = progress_.data_arriving;
    listener->OnProgress(controller_, &record);
}

// Adds a step to the running total: 1000 and then 500 bytes show as 1500. The listener is told
// here because SetLoadingState returns early when the state is unchanged and no text is given; in
// other cases it may be told twice.
void BrowserWindow::AddProgress(std::int32_t bytes, int arriving, void* text) {
    loaded_byte_count_ += bytes;
    progress_.bytes_loaded = loaded_byte_count_;
    progress_.data_arriving = arriving;
    NotifyProgress();
    SetLoadingState(arriving ? kStateArriving : kStateProgress, text);
}

void BrowserWindow::UpdateProgress() {
    UrlRecord* record = holder_ ? holder_->CurrentUrl().Record() : nullptr;
    // A missing holder, record or load state counts as 0 here and below, so the old figures do not
    // linger.
    content_size_ = record ? static_cast<std::int32_t>(record->GetContentSize(true)) : 0;
    UrlLoadState* state = record ? record->LoadState() : nullptr;
    progress_.bytes_expected = state ? static_cast<std::int32_t>(state->ContentLength()) : 0;
    // The window's own count is set before the document is asked, so figures the document writes
    // to the record take precedence.
    progress_.bytes_loaded = loaded_byte_count_;
    TakeDocumentProgress();
    RefreshStatusPointer();
    progress_.data_arriving = 0;
    NotifyProgress();
}

void BrowserWindow::SetInlineCounts(int loaded, int loaded_bytes, int total, int expected_bytes) {
    // The byte counts are kept only here; the progress record takes just the two image counts.
    inline_counts_ = {loaded, loaded_bytes, total, expected_bytes};
    progress_.inline_loaded = loaded;
    progress_.inline_total = total;
    TakeDocumentProgress();
    progress_.data_arriving = 0;
    NotifyProgress();
}

// The -1 differs from the 0 that UpdateProgress stores when there is no record. The status buffers
// keep their text, and the next RefreshStatusPointer sets the pointer to it again.
void BrowserWindow::ResetProgress() {
    content_size_ = -1;
    loaded_byte_count_ = 0;
    loading_state_ = 0;
    inline_counts_ = InlineLoadCounts();
    progress_ = ProgressInfo();
}

void BrowserWindow::LoadingStarted(bool reset_progress, bool reset_security) {
    // This flag is set only when the posted MSG_LOADING_STARTED is handled, so a second call
    // before that repeats the resets and posts again; the handler then ignores the extra message.
    if (busy_) return;
    load_start_time_ = std::time(nullptr);
    // SetSecurityState refuses figures at or above the stored one, so without this reset the last
    // load's grade would hold back a higher one.
    if (reset_security) security_level_ = kNoSecurityGrade;
    if (reset_progress) {
        ResetProgress();
        if (auto trim = GetMemoryHooks().url_trim_cache; trim && GlobalPreferenceStore) {
            // The low 22 bits of the cache size, read as signed.
            auto bits = static_cast<std::uint32_t>(GlobalPreferenceStore->GetCachePrefs().disk_cache_size) << 10;
            // Shifting up and back down copies bit 21 into the upper bits: 5000 stays 5000, while
            // 4194303 becomes -1. A size of 5000 is passed on as 2560000, and the product always
            // fits 32 bits.
            std::int32_t size = static_cast<std::int32_t>(bits) >> 10;
            trim(static_cast<std::uint32_t>(512 * size));
        }
    }
    dispatcher_->PostMessage(MSG_LOADING_STARTED, 0, 0);
}

// The window state changes at once, but busy_ stays set until the posted message is handled, which
// is also when the listener hears of the end.
void BrowserWindow::LoadingFinished() {
    window_state_ = kNotLoading;
    if (holder_) holder_->UpdateTitle();
    dispatcher_->PostMessage(MSG_LOADING_FINISHED, 0, 0);
}

void BrowserWindow::SetSecurityState(int level, int, void* data) {
    // Apart from the special figure, the low seven bits are doubled, so level 3 is stored as 6 and
    // bit 0x80 makes no difference.
    int value = (level & 0xFF) == kNoSecurityGrade ? kNoSecurityGrade : (level & 0x7F) * 2;
    // The grade can only fall during a load, so one weaker part lowers the whole window;
    // kNoSecurityGrade is accepted at any time.
    if (value >= security_level_ && value != kNoSecurityGrade) return;
    // Moving between "none" and "unknown" is stored but not announced to the listener.
    bool changed = value != security_level_ &&
                   !((value == kGradeNone && security_level_ == kNoSecurityGrade) ||
                     (value == kNoSecurityGrade && security_level_ == kGradeNone));
    security_level_ = value;
    const auto* text = static_cast<const char16_t*>(data);
    if (value == kGradeNone || value == kNoSecurityGrade || !text)
        security_text_.Empty();
    else if (security_text_.SetText(text) < 0)
        ReportError(kStatusOutOfMemory);
    if (changed && UiListener()) UiListener()->OnSecurityChanged(controller_, GetSecurityLevel());
}

void BrowserWindow::ShowErrorMessage(int error_code, const UrlHandle& url, const char16_t* extra_text) {
    if (type_ == kSilentType || url.IsEmpty()) return;
    const char16_t* name = url.Record()->Name().GetUniName(kUrlNameMaskedPassword, url.GetFragmentName());
    if (!name || !*name) return;
    UniString url_name;
    UniString fetched;
    UniString message;
    // Each step runs only if the ones before it succeeded, so a single test at the end covers them
    // all. The finished message is the error text, a blank line and the address with its password
    // masked.
    int status = url_name.SetText(name);
    if (status >= 0) status = ComposeErrorText(error_code, extra_text, fetched, message);
    if (status >= 0) status = message.AppendText(u"\n\n");
    if (status >= 0) status = message.AppendText(url_name.Text());
    if (status >= 0) status = message.AppendText(u"\n");
    if (status < 0) {
        ReportError(kStatusOutOfMemory);
        return;
    }
    (void)dispatcher_->QueueMessageDialog(0, fetched.Text() ? fetched.Text() : u"", message.Text(), 0, 0);
}

// Returns false when a document is already shown, so an error never replaces a page; ShowLoadError
// then falls back to the message dialog.
bool BrowserWindow::ShowErrorPage(int error_code, const UrlHandle& url, const char16_t* extra_text) {
    if (type_ == kSilentType || url.IsEmpty() || !holder_ || holder_->GetCurrentDocument()) return false;
    const char16_t* name = url.Record()->Name().GetUniName(kUrlNameMaskedPassword, url.GetFragmentName());
    UniString address;
    UniString fetched;
    UniString message;
    int status = address.SetText(name ? name : u"");
    if (status >= 0) status = ComposeErrorText(error_code, extra_text, fetched, message);
    UrlHandle page;
    if (status >= 0) status = MakeErrorPage(message.Text(), address.Text(), page);
    // Only lack of memory is reported here. Other failures just give false, which leads to the
    // dialog.
    if (status == kStatusOutOfMemory) ReportError(status);
    // The page is stored already: the holder shows it without a load.
    return status >= 0 && OpenUrlInHolder(page, UrlHandle(), false, false, -1, 1) >= 0;
}

void BrowserWindow::ShowLoadError(int error_code, const UrlHandle& url) {
    // The extra text stays owned by the load state, so that state must outlive the calls below.
    // Codes other than the three tested show the language string alone.
    const char16_t* extra = nullptr;
    const UrlLoadState* state = url.IsEmpty() ? nullptr : url.Record()->LoadState();
    if (state && (error_code == kErrorWithDetailA || error_code == kErrorWithDetailB)) extra = state->ErrorDetail();
    if (state && error_code == kErrorSecureFailedWithText) extra = state->ProgressText();
    // A window with nothing to show yet shows the error as its page.
    if (!ShowErrorPage(error_code, url, extra)) ShowErrorMessage(error_code, url, extra);
}

}  // namespace velka
