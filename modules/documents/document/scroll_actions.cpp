/*
 * Turns scroll commands into a new position for the document's drawing device. Both entry points
 * measure the view in document units without its scrollbars, limit the new position to the
 * scrollable range and leave the device alone when nothing changes. HandleScrollAction may pass a
 * vertical move to GlideTo, which blocks the calling thread until the target is reached.
 * ScrollByViewPercent jumps in one move and then reads the position back.
 */
#include "documents/document/scroll_actions.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/prefs/preference_store.h"
#include "documents/document/document_base.h"
#include "platform/input/action_names.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

constexpr int kLineStep = 40;
// A page keeps this much of the previous view in sight.
constexpr int kPageOverlap = 20;

// The largest scroll position over an extent seen through a view of the
// visible length, in whole scroll steps.
int MaxPosition(const DrawingDevice* device, int extent, int visible) {
    // A document smaller than its view gives 0 rather than a negative limit, which std::clamp
    // needs for a valid range.
    int room = extent - visible;
    return room > 0 ? device->RoundUpToScrollStep(room) : 0;
}

// Glides vertically to the target: steps of a tenth of the way (1 to 60
// pixels) that double whenever one scroll takes 20 ms or more; a quick step
// waits until 5 ms after it ended.
void GlideTo(DrawingDevice* device, int x, int target) {
    using Clock = std::chrono::steady_clock;
    int y = device->GetScrollY();
    // Fixed from the whole distance at the start: 300 pixels give steps of 30, 800 are held to 60,
    // and 5 are raised from 0 to 1, without which the loop would not advance.
    int step = std::clamp(std::abs(target - y) / 10, 1, 60);
    while (y != target) {
        // The last step is cut to land exactly on the target, or the loop would not end. A
        // distance of 95 takes ten steps of 9, then one of 5.
        y = target > y ? std::min(y + step, target) : std::max(y - step, target);
        auto started = Clock::now();
        device->ScrollTo(x, y, false);
        auto ended = Clock::now();
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count();
        if (y == target) break;
        // A scroll of 10 to 19 ms neither waits nor changes the step. Doubling may take the step
        // past 60.
        if (took < 10)
            std::this_thread::sleep_until(ended + std::chrono::milliseconds(5));
        else if (took >= 20)
            step *= 2;
    }
}

}  // namespace

int HandleScrollAction(DocumentBase* document, int action, int count) {
    DrawingDevice* device = document ? document->GetDrawingDevice() : nullptr;
    if (!device) return 0;
    int width = device->ToDocumentLength(device->GetWidthWithoutScrollbar());
    int height = device->ToDocumentLength(device->GetHeightWithoutScrollbar());
    int max_x = MaxPosition(device, document->GetDocumentWidth(), width);
    int max_y = MaxPosition(device, document->GetDocumentHeight(), height);
    int x = device->GetScrollX();
    int y = device->GetScrollY();
    // A count of 3 moves 120 pixels. The page actions ignore count.
    int line = kLineStep * count;
    int new_x = x;
    int new_y = y;
    bool smooth_allowed = true;
    switch (action) {
        case kActionScroll: new_y = std::clamp(y + count, 0, max_y); break;
        case kActionScrollLeft: new_x = std::max(x - line, 0); break;
        case kActionScrollRight: new_x = std::min(x + line, max_x); break;
        case kActionScrollUp: new_y = std::max(y - line, 0); break;
        case kActionScrollDown: new_y = std::min(y + line, max_y); break;
        case kActionGoToStart:
            new_y = 0;
            smooth_allowed = false;
            break;
        case kActionGoToEnd:
            new_y = max_y;
            smooth_allowed = false;
            break;
        case kActionPageUp: new_y = std::max(y - height + kPageOverlap, 0); break;
        case kActionPageDown: new_y = std::min(y + height - kPageOverlap, max_y); break;
        case kActionPageLeft: new_x = std::max(x - width + kPageOverlap, 0); break;
        case kActionPageRight: new_x = std::min(x + width - kPageOverlap, max_x); break;
        default: return 0;
    }
    if (new_x == x && new_y == y) return 0;
    // GlideTo keeps x fixed, so a horizontal move is made in one jump.
    if (smooth_allowed && new_x == x && IntegerPrefOrDefault(kPrefSmoothScrolling))
        GlideTo(device, x, new_y);
    else
        device->ScrollTo(new_x, new_y, false);
    return 1;
}

int ScrollByViewPercent(DocumentBase* document, int horizontal_percent, int vertical_percent) {
    DrawingDevice* device = document ? document->GetDrawingDevice() : nullptr;
    if (!device) return 0;
    int width = device->ToDocumentLength(device->GetWidthWithoutScrollbar());
    int height = device->ToDocumentLength(device->GetHeightWithoutScrollbar());
    int x = device->GetScrollX();
    int y = device->GetScrollY();
    // The upper limit includes the present position, so a view already beyond the range is not
    // pulled back by a move of 0 percent. Multiplying before dividing keeps small shares: 33
    // percent of 50 is 16.
    int new_x = std::clamp(x + width * horizontal_percent / 100, 0,
                           std::max(MaxPosition(device, document->GetDocumentWidth(), width), x));
    int new_y = std::clamp(y + height * vertical_percent / 100, 0,
                           std::max(MaxPosition(device, document->GetDocumentHeight(), height), y));
    if (new_x == x && new_y == y) return 0;
    device->ScrollTo(new_x, new_y, false);
    // The device may settle on another position than the one asked for, so the answer comes from
    // where it is now.
    return device->GetScrollX() != x || device->GetScrollY() != y ? 1 : 0;
}

}  // namespace velka
