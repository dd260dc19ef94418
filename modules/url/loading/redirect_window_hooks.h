#pragma once

namespace velka {

class UrlHandle;
class WindowPort;

// What following a redirect asks of the window that waits for a URL; the
// documents layer registers the answers (null removes them).
struct RedirectWindowHooks {
    // The window's document holder opens the URL (redirect targets that
    // windows open themselves: telnet, mailto and unknown schemes); the
    // holder's start answer.
    int (*open_url_in_holder)(WindowPort* window, const UrlHandle& url, const UrlHandle& referrer) = nullptr;
    // Asks whether a request body goes again to the new URL (language string
    // 20119 with the two URLs): 2 cancel, 7 no, any other value yes.
    int (*ask_repeat_body)(WindowPort* window, const char16_t* old_url, const char16_t* new_url) = nullptr;
};

RedirectWindowHooks& GetRedirectWindowHooks();

}  // namespace velka
