#pragma once

namespace velka {

class BrowserWindow;

// The single manager of all browser windows, made by core start-up.
//
// Stand-in: browser windows cannot be made yet, so opening a URL in a new
// window answers null; the window manager replaces it.
class WindowManager {
public:
    BrowserWindow* OpenUrlInNewWindow(const char16_t* url, int a, int b, int c) {
        (void)url, (void)a, (void)b, (void)c;
        return nullptr;
    }
};

inline WindowManager* GlobalWindowManager = nullptr;

}  // namespace velka
