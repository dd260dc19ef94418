#pragma once

namespace velka {

// What the main window asks of the browser windows, which live above the
// platform: the program's composition registers one while the window
// manager exists (from its start-up step to its shut-down step).
class BrowserWindowsPort {
public:
    virtual ~BrowserWindowsPort() = default;
    // Opens the URL text in a new browser window (a second start's URL, the
    // launcher's URL).
    virtual void OpenUrlInNewWindow(const char16_t* url_text) = 0;
    // Opens the home page in a new browser window; nothing without one.
    virtual void OpenHomePage() = 0;
    // The main timer's pass over the windows, every ninth tick.
    virtual void RunWindowPass() = 0;
};

// The registered port; null outside the window manager's life.
inline BrowserWindowsPort* GlobalBrowserWindowsPort = nullptr;

}  // namespace velka
