// What a navigation does with URLs that the URL manager does not load
// itself (telnet and tn3270 sessions, mail, scripts), the question before
// a form goes out by mail, and the warning before a form goes out
// unencrypted.

#include <string>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/utilities/launch_program.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/document/script_environment.h"
#include "platform/dialogs/message_boxes.h"
#include "url/loading/load_state_extras.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Information boxes and questions.
constexpr int kBoxTelnetAppMissing = 20048;
constexpr int kBoxTelnetHostMissing = 20049;
constexpr int kBoxTn3270AppMissing = 20121;
constexpr int kBoxTn3270HostMissing = 20122;
constexpr int kBoxScriptUrlFailed = 21452;
constexpr int kAskSendFormByMail = 20108;
constexpr int kAskSendInsecureForm = 20111;
// Answers of the boxes.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
// The host text of a terminal session is cut at this length.
constexpr std::size_t kMaxHostText = 200;
// The security level of a URL without a known grade.
constexpr int kNoGrade = 10;

// The session's host and port separated by a blank, without the leading
// '-' and '/' that a program would read as options; empty without host.
std::u16string SessionHostText(const UrlHandle& url) {
    const char* host = url.Record()->Name().GetHostName();
    if (!host || !*host) return {};
    std::string text = host;
    if (int port = url.Record()->Name().GetPort(); port > 0) text += " " + std::to_string(port);
    if (text.size() > kMaxHostText) text.resize(kMaxHostText);
    std::size_t start = text.find_first_not_of("-/");
    if (start == std::string::npos) return {};
    return std::u16string(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
}

const char16_t* StringPrefText(StringPref pref) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetStringPrefText(pref) : kStringPrefTable[pref].default_text;
}

}  // namespace

bool DocumentHolder::CarriesFormData(const UrlHandle& url) {
    if (url.IsEmpty()) return false;
    UrlLoadState* state = url.Record()->LoadState();
    if (!state) return false;
    if (MailtoFields* mail = state->Extras() ? state->Extras()->AsMailto() : nullptr) return mail->Upload() != nullptr;
    LoadingInformation* info = state->Info();
    return info && (info->HasFlags(LoadingInformation::kHasBody) || info->Upload());
}

int DocumentHolder::StartTerminalSession(const UrlHandle& url, bool tn3270) {
    std::u16string host = SessionHostText(url);
    if (host.empty()) {
        (void)ShowInfoMessageBox(nullptr, nullptr, tn3270 ? kBoxTn3270HostMissing : kBoxTelnetHostMissing, nullptr,
                                 nullptr);
        return 0;
    }
    const char16_t* program = StringPrefText(tn3270 ? kPrefTn3270App : kPrefTelnetApp);
    if (!program || !*program) {
        (void)ShowInfoMessageBox(nullptr, nullptr, tn3270 ? kBoxTn3270AppMissing : kBoxTelnetAppMissing, nullptr,
                                 nullptr);
        return 0;
    }
    // The program gets the host and the port as its arguments.
    int status = LaunchProgram(program, host.c_str());
    return status == kStatusOutOfMemory ? status : 0;
}

int DocumentHolder::HandOffUnloadedUrl(const UrlHandle& url, const UrlHandle& referrer, bool& handled) {
    handled = true;
    switch (url.Record()->Name().GetType()) {
        case kUrlTypeTelnet:
            return StartTerminalSession(url, false);
        case kUrlTypeTn3270:
            return StartTerminalSession(url, true);
        case kUrlTypeMailto:
            if (CarriesFormData(url)) break;
            HandOffMail(url);
            return 0;
        case kUrlTypeJavascript: {
            if (!IntegerPrefOrDefault(kPrefScripting)) break;
            // The code runs in the page shown. A frame or window that shows
            // nothing yet (a frame whose source is the URL) gets an empty
            // page for it, whose content becomes what the code returns.
            // Where the page's scripts cannot run, that is shown as the
            // URL's failure.
            DocumentBase* document = GetCurrentDocument();
            UrlHandle judged_by = referrer;
            if (!document && GlobalDocumentScriptingPort) {
                VELKA_RETURN_IF_FAILED(CreateImmediately(UrlHandle(), referrer));
                document = GetCurrentDocument();
                judged_by = UrlHandle();
            }
            const int status =
                document && document->GetKind() == DocumentBase::kKindTopLevel
                    ? static_cast<TopLevelDocument*>(document)->RunJavascriptUrl(url, judged_by)
                    : kStatusFailed;
            if (status == kStatusOutOfMemory) return status;
            if (status < 0) (void)ShowInfoMessageBox(nullptr, nullptr, kBoxScriptUrlFailed, nullptr, nullptr);
            return 0;
        }
        default:
            break;
    }
    handled = false;
    return 0;
}

void DocumentHolder::HandOffMail(const UrlHandle&) {
    // This platform has no mail program: the hand-off is empty.
}

int DocumentHolder::SendFormByMail(const UrlHandle& url) {
    UrlRecord* record = url.Record();
    int status = record->GetLoadStatus();
    record->SetLoadStatus(kUrlLoading);
    int answer = AskYesNoCancel(nullptr, nullptr, kAskSendFormByMail, nullptr, nullptr, 1);
    record->SetLoadStatus(status);
    if (answer == kAnswerCancel) return 0;
    if (answer == kAnswerYes) {
        std::string sender;
        for (const char16_t* at = StringPrefText(kPrefEMail); at && *at; ++at) sender += static_cast<char>(*at);
        VELKA_RETURN_IF_FAILED(record->SetMailtoSender(sender.c_str()));
    }
    HandOffMail(url);
    return 0;
}

bool DocumentHolder::ConfirmsInsecureForm(const UrlHandle& url, const UrlHandle& referrer, bool fragment_move) {
    if (fragment_move || (window_ && window_->GetOfflineState() != 0)) return true;
    if (url.IsEmpty() || url.Record()->Name().GetType() != kUrlTypeHttp || !CarriesFormData(url)) return true;
    int grade = referrer.IsEmpty() ? kNoGrade : DocumentBase::GetUrlSecurityLevel(referrer);
    if (!IntegerPrefOrDefault(kPrefWarnInsecureForm) && (grade == 0 || grade == kNoGrade)) return true;
    return AskOkCancel(nullptr, nullptr, kAskSendInsecureForm, nullptr) == kAnswerOk;
}

}  // namespace velka
