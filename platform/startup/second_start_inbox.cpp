/*
 * Turns each reported URL into UTF-16 text that the inbox owns and posts its address to the main
 * window.
 */
#include "platform/startup/second_start_inbox.h"

#include "platform/host/utf16.h"
#include "platform/host/window_system.h"
#include "platform/startup/start_routine.h"

namespace velka {

bool SecondStartInbox::Open(const std::string& socket_path) {
    // The callback holds this; server_ is declared last and so destroyed before the texts and the
    // mutex it uses.
    return server_.Start(socket_path, [this](const std::string& url) { Deliver(url); });
}

void SecondStartInbox::Deliver(const std::string& url) {
    host::LParam text = 0;
    if (!url.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Elements of a deque keep their place when others are appended.
        text = reinterpret_cast<host::LParam>(urls_.emplace_back(host::FromUtf8(url)).c_str());
    }
    host::PostMessage(GlobalMainWindowHandle, GlobalFocusMessageId, 0, text);
}

}  // namespace velka
