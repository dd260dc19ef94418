#pragma once

#include <cstdint>

#include "core/messages/auth_request_info.h"

namespace velka {

class MessageDispatcher;

// What the core's messages ask of the browser window that owns a dispatcher.
// The documents implement it with their browser window.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    virtual MessageDispatcher* GetMessageDispatcher() = 0;
    // The window's own handling of a core message of its dispatcher, before
    // the subscribers; nonzero when it consumed the message.
    virtual int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) = 0;

    // Loading notifications of the window's loads.
    virtual void SetLoadingState(int state, void* data) = 0;
    // Only lowers the level (4 bits); the flag says whether the level came
    // from an inline resource.
    virtual void SetSecurityState(int level, int flag, void* data) = 0;
    // Adds loaded bytes to the window's progress.
    virtual void AddProgress(std::int32_t bytes, int flag, void* data) = 0;
    // A server wants credentials for the URL text of a load of the window,
    // for the protection space the information names: 1 when the window's
    // user interface was asked (the answer comes back through the
    // platform's authentication port with the request), 0 when the window
    // has no user interface to ask.
    virtual int AskCredentials(void* request, const char16_t* url, const AuthRequestInfo& info) {
        (void)request;
        (void)url;
        (void)info;
        return 0;
    }
};

}  // namespace velka
