#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/device_context.h"
#include "platform/host/font_face.h"
#include "platform/host/host_types.h"

namespace velka {

inline constexpr char16_t kProgressBarClass[] = u"Progress Bar Class";
inline constexpr int kProgressBarHeight = 17;

// The thin bar along the bottom of a browser window: one line of text over
// a bar whose left part, in proportion to the loaded bytes, is dark blue
// with light text and whose right part is light grey with dark text. While
// nothing loads it lies behind the document view.
class ProgressBar {
public:
    ProgressBar() = default;
    // Destroys the bar's window.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // The bar's window, a child of the parent: 0, or -1 when it cannot be
    // made (the bar then shows nothing).
    [[nodiscard]] int Create(host::WindowHandle parent, int x, int y, int width, int height);
    // Keeps the numbers; a status text that begins with the fixed part of a
    // known long status is shown by its short text.
    void SetProgress(long long loaded, long long total, int first_count, int second_count, const char16_t* status);
    // Along the parent's bottom edge, above the menu bar unless full screen,
    // on top of the other windows.
    void Place(bool full_screen);
    // Behind the other windows.
    void Lower();
    void Paint(host::DeviceContext& context);

    host::WindowHandle GetWindow() const { return window_; }
    const std::u16string& StatusText() const { return status_; }
    // The text the bar shows.
    std::u16string Text() const;

private:
    host::WindowHandle window_ = nullptr;
    host::WindowHandle parent_ = nullptr;
    std::unique_ptr<host::FontFace> font_;
    long long loaded_ = 0;
    long long total_ = 0;
    int first_count_ = 0;
    int second_count_ = 0;
    std::u16string status_;
    std::u16string format_;
    int width_ = 0;
    int height_ = kProgressBarHeight;
};

// The window procedure of progress bars: paints the bar of the window.
host::LResult ProgressBarWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                    host::LParam lparam);

// The height of the browser windows' menu bar, measured once (0 before).
inline int GlobalMenuBarHeight = 0;

}  // namespace velka
