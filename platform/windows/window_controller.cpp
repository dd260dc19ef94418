/*
 * Carries user-interface commands to one core window and translates between the interface's
 * numbers and the core's. SetUiWindow has the core window made and Close gives it up; outside that
 * span most calls do nothing or return a neutral value. Init has to run before the listener slots
 * are used, since they start out null; from then on each slot falls back to a built-in default.
 * Running out of memory while opening a URL or changing style sheets is reported to MemoryManager
 * as well as returned.
 */
#include "platform/windows/window_controller.h"

#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/windows/core_window.h"
#include "platform/windows/top_level_window.h"

namespace velka {

namespace {

// The position in this table is the index that callers pass, so a new name inserted in the middle
// would change the meaning of the indexes behind it.
constexpr const char* kEncodings[] = {
    "",           "utf-8",        "utf-16",       "us-ascii",     "iso-8859-1",   "iso-8859-2",   "iso-8859-3",
    "iso-8859-4", "iso-8859-5",   "iso-8859-6",   "iso-8859-7",   "iso-8859-8",   "iso-8859-9",   "iso-8859-10",
    "iso-8859-11", "iso-8859-13", "iso-8859-14",  "iso-8859-15",  "koi8-r",       "koi8-u",       "windows-1250",
    "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257",
    "windows-1258", "shift_jis",  "iso-2022-jp",  "big5",         "euc-jp",       "gb2312",       "viscii",
    "euc-kr",     "hz-gb-2312",   "x-gbk",        "euc-tw",       "ws2",          "ibm866",       "tcvn",
    "x-vps",      "autodetect-jp", "autodetect-zh",
};

constexpr int kLayoutModeFollowDocument = 5;
constexpr int kHandheldLayoutMode = 2;

bool SameTitle(const char16_t* a, const char16_t* b) {
    // A missing title equals nothing, not even another missing one, so untitled sheets are never
    // merged as duplicates.
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

const char* WindowController::EncodingName(int index) {
    constexpr int kCount = static_cast<int>(sizeof(kEncodings) / sizeof(kEncodings[0]));
    return index >= 0 && index < kCount ? kEncodings[index] : nullptr;
}

void WindowController::InstallDefaultListeners() {
    SetLoadingListener(nullptr);
    SetUiListener(nullptr);
    SetFrameListener(nullptr);
    SetStyleSheetListener(nullptr);
    SetNavigationListener(nullptr);
    SetExtraListener(nullptr);
}

int WindowController::Init() {
    InstallDefaultListeners();
    return kStatusOk;
}

int WindowController::OpenUrl(const char16_t* text, int flag) {
    if (!window_) return 1;
    // Only running out of memory gives 0. Other failures, and a call without a window, still
    // return 1.
    if (window_->OpenUrlText(text, flag ? 1 : 0) == kStatusOutOfMemory) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    return 1;
}

void WindowController::Reload() {
    if (window_) window_->Reload();
}

int WindowController::GoForward() {
    // CanGoForward also returns 0 without a window, so window_ can be used below; GoBack relies on
    // CanGoBack in the same way.
    if (!CanGoForward()) return 0;
    window_->GoForward();
    return 1;
}

int WindowController::GoBack() {
    if (!CanGoBack()) return 0;
    window_->GoBack();
    return 1;
}

int WindowController::Stop() {
    if (window_) window_->StopLoading();
    return 1;
}

void WindowController::Authenticate(const char16_t* user_name, const char16_t* password, int, void* request) {
    if (!GlobalAuthenticationPort) return;
    // The credentials must be supplied before the request is finished; both calls name the same
    // request.
    GlobalAuthenticationPort->SupplyCredentials(user_name, password, request);
    GlobalAuthenticationPort->FinishAuthentication(request);
}

void WindowController::CancelAuthentication(int, void* request) {
    if (!GlobalAuthenticationPort) return;
    GlobalAuthenticationPort->CancelAuthentication(request);
    GlobalAuthenticationPort->FinishAuthentication(request);
}

int WindowController::SetUiWindow(TopLevelWindow* ui_window) {
    // Stored before CreateWindow, which receives this controller, so GetUiWindow already answers
    // if the core calls back during creation. A failure clears it again.
    ui_window_ = ui_window;
    int width = 0;
    int height = 0;
    if (ui_window) ui_window->GetInnerSize(width, height);
    window_ = GlobalCoreWindowHost ? GlobalCoreWindowHost->CreateWindow(ui_window, this, width, height) : nullptr;
    if (window_) return kStatusOk;
    ui_window_ = nullptr;
    InstallDefaultListeners();
    return kStatusFailed;
}

int WindowController::Close() {
    // The defaults are installed and window_ is cleared before the removal, so callbacks during it
    // no longer reach the interface's listeners and commands find no window. A second Close
    // returns kStatusFailed.
    InstallDefaultListeners();
    CoreWindow* window = window_;
    window_ = nullptr;
    if (!window || !GlobalCoreWindowHost) return kStatusFailed;
    return GlobalCoreWindowHost->RemoveWindow(window);
}

int WindowController::GetLayoutMode() {
    int mode = window_ ? window_->GetLayoutMode() : 0;
    return mode >= 1 && mode <= 4 ? mode : 0;
}

void WindowController::SetLayoutMode(int mode) {
    if (!window_) return;
    if (mode == kLayoutModeFollowDocument) {
        window_->SetFollowDocumentMode(1);
        return;
    }
    // Out-of-range modes become 0, so 7 acts as 0. Following the document is switched off before
    // the fixed mode is set.
    if (mode < 0 || mode > 4) mode = 0;
    window_->SetFollowDocumentMode(0);
    window_->SetLayoutMode(mode);
}

bool WindowController::IsLayoutMode2() {
    return GetLayoutMode() == kHandheldLayoutMode;
}

void WindowController::SetLayoutMode2(int flag) {
    SetLayoutMode(flag ? kHandheldLayoutMode : 0);
}

int WindowController::CanGoForward() {
    if (!window_) return 0;
    int lowest = 0;
    int current = 0;
    int highest = 0;
    window_->GetHistoryNumbers(lowest, current, highest);
    // With history numbers from 1 to 3 and the current one at 3, there is no way forward but there
    // is a way back.
    return current < highest;
}

int WindowController::CanGoBack() {
    if (!window_) return 0;
    int lowest = 0;
    int current = 0;
    int highest = 0;
    window_->GetHistoryNumbers(lowest, current, highest);
    return lowest < current;
}

bool WindowController::IsLoading() {
    return window_ != nullptr && window_->IsLoading();
}

// Folds the core's levels in pairs: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3, and 7 to 255
// give 4. A level outside 0 to 255 gives 1, the same as having no window.
int WindowController::GetSecurityLevel() {
    if (!window_) return 1;
    int level = window_->GetSecurityLevel();
    if (level == 0) return 0;
    if (level == 1 || level == 2) return 1;
    if (level == 3 || level == 4) return 2;
    if (level == 5 || level == 6) return 3;
    if (level >= 7 && level <= 255) return 4;
    return 1;
}

void WindowController::GetCurrentUrl(int flag, UniString& out) {
    out.Empty();
    if (window_) window_->GetCurrentUrl(!flag, out);
}

const char16_t* WindowController::GetTitle() {
    return window_ ? window_->GetTitle() : nullptr;
}

int WindowController::GetHistoryEntry(int number, HistoryEntryRecord& out) {
    if (!window_ || !window_->FindHistoryEntry(number, out)) return 0;
    out.number = number;
    return 1;
}

int WindowController::GetCurrentHistoryNumber() {
    if (!window_) return 0;
    int lowest = 0;
    int current = 0;
    int highest = 0;
    window_->GetHistoryNumbers(lowest, current, highest);
    return current;
}

void WindowController::SetScale(int percent) {
    if (window_) window_->SetScale(percent);
}

int WindowController::GetScale() {
    return window_ ? window_->GetScale() : 0;
}

void WindowController::SetImageMode(int mode) {
    if (window_) window_->SetImageMode(mode == 0 ? 1 : mode == 1 ? 2 : 3);
}

// The core's value is the reverse of the flag: a nonzero flag sets core mode 0, and
// GetDocumentMode turns core mode 0 back into 1.
void WindowController::SetDocumentMode(int flag) {
    if (window_) window_->SetDocumentMode(flag ? 0 : 1, 1);
}

int WindowController::GetDocumentMode() {
    return window_ && window_->GetDocumentMode() == 0 ? 1 : 0;
}

void WindowController::SetShowScrollbars(int flag) {
    if (window_) window_->SetShowScrollbars(flag ? 1 : 0);
}

void WindowController::SetForcedEncoding(int index) {
    const char* name = EncodingName(index);
    // An index outside the table has no name and leaves the current encoding as it is.
    if (window_ && name) window_->SetForcedEncoding(name, 0);
}

// The caller must have checked window_. Sheets of kind 0 are not offered, and a repeated title
// counts once, at its last sheet. For kind 0, then titles A, B, A, index 0 finds B at position 2
// and index 1 finds the second A at position 3. A negative index finds nothing.
int WindowController::FindOfferedStyleSheet(int index) {
    int count = window_->GetStyleSheetCount();
    int offered = 0;
    for (int i = 0; i < count; ++i) {
        CoreStyleSheet sheet = window_->GetStyleSheet(i);
        if (sheet.kind == 0) continue;
        // A titled sheet counts at the last sheet of its title.
        bool later = false;
        for (int j = i + 1; j < count && !later; ++j) {
            CoreStyleSheet other = window_->GetStyleSheet(j);
            later = other.kind != 0 && SameTitle(sheet.title, other.title);
        }
        if (later) continue;
        if (offered++ == index) return i;
    }
    return -1;
}

int WindowController::GetStyleSheet(int index, StyleSheetRecord& out) {
    if (!window_) return 0;
    int found = FindOfferedStyleSheet(index);
    if (found < 0) return 0;
    CoreStyleSheet sheet = window_->GetStyleSheet(found);
    // A sheet of another kind still takes up an index but gives no record, so a 0 here does not
    // mean that the list has ended.
    if (sheet.kind != 1 && sheet.kind != 2) return 0;
    // The record takes the title and URL as pointers, not as copies of the text.
    out = {sheet.kind == 2, sheet.title, sheet.enabled, sheet.owner_url};
    return 1;
}

int WindowController::SelectStyleSheet(const char16_t* title) {
    if (!window_) return 0;
    int count = window_->GetStyleSheetCount();
    for (int i = 0; i < count; ++i) {
        CoreStyleSheet sheet = window_->GetStyleSheet(i);
        // Sheets of kind 0 stay on, a sheet with the chosen title is toggled, and the others go
        // off. Choosing a title that is already enabled therefore turns it off, and a null title
        // leaves only kind 0 enabled.
        bool enable = sheet.kind == 0 || (SameTitle(sheet.title, title) && !sheet.enabled);
        window_->SetStyleSheetEnabled(i, enable);
    }
    // The switches are all made first, so one layout pass covers them.
    if (window_->Relayout() == kStatusOutOfMemory) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    return 1;
}

int WindowController::LoadCurrentElementImage() {
    if (!current_element_ || !window_) return 0;
    int status = window_->LoadElementImage(current_element_);
    if (status < 0) {
        MemoryManager::ReportStatus(status);
        return 0;
    }
    return status;
}

void WindowController::SetLoadingListener(WindowLoadingListener* listener) {
    // Null brings back the built-in default, so a slot is not left empty. The controller does not
    // delete an installed listener, which must stay alive until it is replaced; the other setters
    // work the same way.
    loading_listener_ = listener ? listener : &default_loading_listener_;
}

void WindowController::SetUiListener(WindowUiListener* listener) {
    ui_listener_ = listener ? listener : &default_ui_listener_;
}

void WindowController::SetFrameListener(WindowFrameListener* listener) {
    frame_listener_ = listener ? listener : &default_frame_listener_;
}

void WindowController::SetStyleSheetListener(WindowStyleSheetListener* listener) {
    style_sheet_listener_ = listener ? listener : &default_style_sheet_listener_;
}

void WindowController::SetNavigationListener(WindowNavigationListener* listener) {
    navigation_listener_ = listener ? listener : &default_navigation_listener_;
}

void WindowController::SetExtraListener(WindowExtraListener* listener) {
    extra_listener_ = listener ? listener : &default_extra_listener_;
}

}  // namespace velka
