#pragma once

#include <cstdint>

namespace host {

// What the window system asks the program above it before it chooses the
// configured menu commands or writes the configured screenshot: whether the
// page on the screen is done. The program registers one while its browser
// windows exist; without one the page counts as done once the window
// system's own queue is empty.
class PageDoneCheck {
public:
    virtual ~PageDoneCheck() = default;
    // True when every page has ended loading (its document and the loads it
    // waits for), no layout, restyle or paint of it is pending, nothing is
    // queued for the program, and none of its timers is due within
    // horizon_ms.
    [[nodiscard]] virtual bool IsPageDone(std::uint32_t horizon_ms) = 0;
};

}  // namespace host
