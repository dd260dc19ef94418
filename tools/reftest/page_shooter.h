#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "page_picture.h"

namespace velka::reftest {

// A page that has not settled by then is taken as it is: generous, for a
// sanitized build on a loaded machine.
inline constexpr std::uint32_t kLongestPageWaitMs = 30000;

// How the pages of a run are shown.
struct ShootOptions {
    // How long a page that never settles (an endless timer, say) is
    // waited for.
    std::uint32_t longest_page_wait_ms = kLongestPageWaitMs;
    // The time between looks at the program. Timer messages come only
    // when nothing else waits: each look finds the program idle. A page
    // takes two looks at least (settled, then painted once more), so the
    // interval is short: a look is a few questions, while every look
    // waited for is time the run stands still.
    std::uint32_t look_interval_ms = 5;
    // Whether a page that has loaded is also waited for until nothing is
    // queued and none of its timers (the program's delayed reflow after a
    // load, a script's timeout) is due soon. Off, the page is laid out at
    // once, taken after its next paint, and the work still waiting is
    // dropped as the next page takes its place.
    bool wait_until_idle = true;
    // Whether the whole page is painted once more before it is taken. Off,
    // a page is taken once what its last layout changed has been painted:
    // for a caller that does not look at the pictures, whose pages were
    // painted whole as they were shown.
    bool repaint_whole_page = true;
};

// Shows pages in one run of the browser, headless on the 480x640 screen in
// the desktop rendering ("fit to screen" off) at 96 dots per inch, one after
// the other in its window, and hands over what each page shows once it has
// settled: the window's load has ended, the document and its inline loads
// are done, no layout or screen update waits, nothing is queued for the
// program, none of its timers is due soon (unless the options say not to
// wait for that) and the page was painted once more.
class PageShooter {
public:
    // The picture of the page at the index; settled is false when the page
    // did not settle within the longest wait (what it showed then).
    using PictureTaker = std::function<void(std::size_t index, const PagePicture& picture, bool settled)>;
    // The URL of the next page, asked for once the page before it has been
    // taken; none ends the run.
    using UrlSource = std::function<std::optional<std::u16string>()>;

    // device_root: the device's root folder for the run (made when missing).
    explicit PageShooter(std::string device_root, ShootOptions options = {})
        : device_root_(std::move(device_root)), options_(options) {}

    // Runs the browser over the URLs; false when it did not start or ended
    // before every page was shown.
    [[nodiscard]] bool Shoot(const std::vector<std::u16string>& urls, const PictureTaker& take);
    // Runs the browser over the URLs the source gives until it gives none;
    // false when it did not start or ended before that.
    [[nodiscard]] bool Shoot(const UrlSource& next_url, const PictureTaker& take);

private:
    std::string device_root_;
    ShootOptions options_;
};

}  // namespace velka::reftest
