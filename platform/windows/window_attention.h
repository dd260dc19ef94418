#pragma once

namespace velka {

class TopLevelWindow;

// Windows that ask for the user's attention flash their phase five times,
// every 500 ms, on one shared timer.
class WindowAttention {
public:
    // The window joins the list with five flashes; the timer starts when
    // the list was empty.
    static void Join(TopLevelWindow* window);
    // The window leaves the list; its phase and count are cleared.
    static void Leave(TopLevelWindow* window);
    // One time-out: windows in the global phase flip and lose a flash.
    static void Tick();
    static bool IsListed(const TopLevelWindow* window);
};

}  // namespace velka
