/*
 * Gives a URL loader its default behaviour: data, progress and the end of authentication pass from
 * the protocol chain to the record's load state, to windows or to the dispatcher. The load state
 * is looked up afresh on each such call, and a missing record or state is tolerated. One progress
 * report is kept as it passes, so that ResendProgress can repeat it later.
 */
#include "url/loading/load_handler.h"

#include "core/memory/memory_manager.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The message that a status report of code 31 broadcasts before the status.
constexpr unsigned kStatusReportMessage = 0x800B;

// Codes remembered as they come.
bool IsRememberedAsIs(int code) {
    return code == 1 || (code >= 3 && code <= 9) || code == 12 || code == 15 || code == 16 || code == 17 ||
           code == 26;
}

}  // namespace

LoadHandler::LoadHandler(UrlRecord* record, MessageDispatcher* dispatcher)
    : ProtocolLayer(dispatcher, nullptr, nullptr), record_(record) {}

LoadHandler::~LoadHandler() {
    record_ = nullptr;
}

int LoadHandler::OnMessage(unsigned, std::uintptr_t, std::intptr_t) {
    return 0;
}

void LoadHandler::StopLoading(bool) {}

void LoadHandler::Authenticate(AuthElement*) {}

int LoadHandler::WasProxyCredentialSent(AuthElement*) {
    return 1;
}

int LoadHandler::WasServerCredentialSent(AuthElement*) {
    return 1;
}

void LoadHandler::EndAuthentication(AuthEnd end) {
    UrlLoadState* state = record_ ? record_->LoadState() : nullptr;
    // Stays in force for the out-of-memory end, which has no code of its own and so fails with
    // 32868 after the report.
    int error = kErrorGenericFailure;
    switch (end) {
        case AuthEnd::kCancelled:
            // A body already stored makes the cancelled load finish normally instead of failing,
            // so no error is posted.
            if (state && state->Store() && state->GetContentSize() > 0) {
                (void)PostToDispatcher(MSG_COMM_FINISHED, 0);
                return;
            }
            error = kErrorAuthCancelled;
            break;
        case AuthEnd::kNoServerChallenge:
            error = kErrorServerAuth;
            break;
        case AuthEnd::kNoProxyChallenge:
            error = kErrorProxyAuth;
            break;
        case AuthEnd::kDomainMismatch:
            error = kErrorDomainMismatch;
            break;
        case AuthEnd::kOutOfMemory:
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            break;
    }
    (void)PostToDispatcher(MSG_COMM_FAILED, error);
}

void LoadHandler::ProcessReceivedData() {
    // Held for the whole call, because a loader with a call running in it must not be deleted at
    // once.
    CallGuard guard(this);
    if (UrlLoadState* state = record_ ? record_->LoadState() : nullptr) (void)state->TakeHandlerData();
}

void LoadHandler::Remember(int code, std::int32_t value, const char16_t* text) {
    last_code_ = code;
    last_value_ = value;
    // A text that cannot be kept is simply not re-sent.
    (void)last_text_.SetText(text);
}

void LoadHandler::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    UrlLoadState* state = record_ ? record_->LoadState() : nullptr;
    if (!state) return;
    auto* data = const_cast<char16_t*>(text);
    // The branches that do not return fall through to NotifyWindows with the original code,
    // whatever code was remembered.
    if (IsRememberedAsIs(code)) {
        Remember(code, value, text);
    } else if (code == kProgressClear) {
        // Windows still receive code 14 now, but afterwards ResendProgress finds nothing to
        // repeat.
        Remember(kProgressNone, 0, nullptr);
    } else if (code == kProgressLoaded) {
        // The remembered code differs from the one sent: windows get 19 now and 11 on a re-send.
        // In the same way 21 is kept as 13.
        Remember(11, value, text);
    } else if (code == kProgressLoadedWithoutFlag) {
        Remember(13, value, text);
    } else if (code == kProgressSecurity) {
        // The level is the low four bits, while the text depends on the low eight: a value of 0x10
        // sets level 0 yet keeps its text.
        state->SetSecurityLevel(value & 0xF);
        (void)state->SetSecurityText((value & 0xFF) ? text : nullptr);
    } else if (code == kProgressText) {
        (void)state->SetProgressText(text);
        return;
    } else if (code == kProgressStatusMessage) {
        state->BroadcastMessage(kStatusReportMessage, reinterpret_cast<std::uintptr_t>(record_), 0, 0);
        // The second parameter packs the message number above the load status: status 2 would give
        // 0x800B0002.
        state->BroadcastMessage(MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(record_),
                                static_cast<std::intptr_t>((kStatusReportMessage << 16) | record_->GetLoadStatus()),
                                MessageDispatcherList::kOnlyInline);
        return;
    } else if (code != 20) {
        // Code 20 skips this branch and reaches the windows without being remembered; codes not
        // named above are left to the base class.
        ProtocolLayer::ProgressInformation(code, value, text);
        return;
    }
    state->Dispatchers().NotifyWindows(code, value, data);
}

void LoadHandler::ResendProgress() {
    UrlLoadState* state = record_ ? record_->LoadState() : nullptr;
    if (!state || last_code_ == kProgressNone) return;
    state->Dispatchers().NotifyWindows(last_code_, last_value_, last_text_.Text());
}

}  // namespace velka
