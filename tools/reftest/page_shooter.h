#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "page_picture.h"

namespace velka::reftest {

// Shows pages in one run of the browser, headless on the 480x640 screen in
// the desktop rendering ("fit to screen" off) at 96 dots per inch, one after
// the other in its window, and hands over what each page shows once it has
// settled: the window's load has ended, the document and its inline loads
// are done, no layout or screen update waits, the page was painted once more
// and the screen stayed the same for a quarter of a second.
class PageShooter {
public:
    // The picture of the page at the index; settled is false when the page
    // did not settle within the longest wait (what it showed then).
    using PictureTaker = std::function<void(std::size_t index, const PagePicture& picture, bool settled)>;

    // device_root: the device's root folder for the run (made when missing).
    explicit PageShooter(std::string device_root) : device_root_(std::move(device_root)) {}

    // Runs the browser over the URLs; false when it did not start or ended
    // before every page was shown.
    [[nodiscard]] bool Shoot(const std::vector<std::u16string>& urls, const PictureTaker& take);

private:
    std::string device_root_;
};

}  // namespace velka::reftest
