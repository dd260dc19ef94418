/*
 * Answers requests for the Internet link from an installed script, or with fixed values when there
 * is none. BringUpConnection and EnsureConnected ask GetStatus first and connect only when it is
 * not kConnectionConnected, which happens only under a script. Notices go to the window given to
 * Init; while that is null, none are posted.
 */
#include "platform/network/connection_manager.h"

#include "platform/host/window_system.h"

namespace velka {

namespace {
constexpr std::uint32_t kBringUpWaitMs = 1000;
}  // namespace

void BringUpConnection() {
    ConnectionManager* manager = ConnectionManager::Instance();
    if (manager->GetStatus() != kConnectionConnected) (void)manager->ConnectSync(kBringUpWaitMs);
}

ConnectionManager* ConnectionManager::Instance() {
    static ConnectionManager manager;
    return &manager;
}

int ConnectionManager::Init(host::WindowHandle window, unsigned notice_message, const char16_t* caption) {
    window_ = window;
    notice_message_ = notice_message;
    return caption_.SetText(caption);
}

int ConnectionManager::ConnectAsync() {
    if (script_) {
        // Counted before the answer is chosen, so refused requests show up as well.
        ++script_->async_requests;
        if (!script_->request_accepted) return 0;
        // The script's notices replace the usual connected notice; each status travels as the
        // message's first parameter.
        for (unsigned notice : script_->notices)
            if (window_) host::PostMessage(window_, notice_message_, notice, 0);
        return 1;
    }
    if (window_) host::PostMessage(window_, notice_message_, kConnectionConnected, 0);
    return 1;
}

int ConnectionManager::ConnectSync(std::uint32_t timeout_ms) {
    (void)timeout_ms;  // the link is there at once
    if (script_) {
        ++script_->sync_requests;
        return script_->request_accepted ? 1 : 0;
    }
    return 1;
}

unsigned ConnectionManager::GetStatus() {
    return script_ ? script_->status : kConnectionConnected;
}

int ConnectionManager::EnsureConnected(int synchronous) {
    if (GetStatus() == kConnectionConnected) return 0;
    // With a script whose status is 0 and whose request_accepted is 0, either branch gives 0 and
    // the result is -1.
    int accepted = synchronous ? ConnectSync(1000) : ConnectAsync();
    return accepted ? 0 : -1;
}

int ConnectionManager::Release() {
    if (script_) {
        ++script_->releases;
        return script_->release_result;
    }
    return 1;
}

int ConnectionManager::AskToConnect() {
    return 0;
}

}  // namespace velka
