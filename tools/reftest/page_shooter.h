#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "page_picture.h"

namespace velka::reftest {

// Shows pages in one run of the browser, headless on the 480x640 screen in
// the desktop rendering ("fit to screen" off) at 96 dots per inch, one after
// the other in its window, and hands over what each page shows once it has
// settled: the window's load has ended, the document and its inline loads
// are done, no layout or screen update waits, nothing is queued for the
// program, none of its timers is due soon and the page was painted once more.
class PageShooter {
public:
    // The picture of the page at the index; settled is false when the page
    // did not settle within the longest wait (what it showed then).
    using PictureTaker = std::function<void(std::size_t index, const PagePicture& picture, bool settled)>;

    // A page that has not settled by then is taken as it is: generous, for a
    // sanitized build on a loaded machine.
    static constexpr std::uint32_t kLongestPageWaitMs = 30000;

    // device_root: the device's root folder for the run (made when missing);
    // longest_page_wait_ms: how long a page that never settles (an endless
    // timer, say) is waited for.
    explicit PageShooter(std::string device_root, std::uint32_t longest_page_wait_ms = kLongestPageWaitMs)
        : device_root_(std::move(device_root)), longest_page_wait_ms_(longest_page_wait_ms) {}

    // Runs the browser over the URLs; false when it did not start or ended
    // before every page was shown.
    [[nodiscard]] bool Shoot(const std::vector<std::u16string>& urls, const PictureTaker& take);

private:
    std::string device_root_;
    std::uint32_t longest_page_wait_ms_;
};

}  // namespace velka::reftest
