#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/scripted_input.h"

namespace host {

// The dots per inch VELKA_DPI may ask for.
inline constexpr int kLowestDpi = 24;
inline constexpr int kHighestDpi = 1200;

// The device the host layer emulates and how it is shown. The launcher passes
// its options through the process environment (the browser library exports
// nothing but its start routine), so the variables below are the interface:
//   VELKA_HEADLESS=1      null backend: no display, input only by injection
//   VELKA_ROOT=DIR        device root folder (default: $XDG_DATA_HOME/velka,
//                         else ~/.local/share/velka)
//   VELKA_PROFILE=NAME    device profile: "qvga" (240x320, default) or "vga"
//   VELKA_DPI=N           dots per inch the screen reports in place of the
//                         profile's own (tests render at CSS's 96), 24..1200
//   VELKA_EXIT_AFTER=MS   ask the application to quit after MS milliseconds
//   VELKA_SCREENSHOT=FILE write the screen to FILE once the page is done,
//                         then quit
//   VELKA_PAGE_WAIT=MS    the longest the screenshot, the menu commands and
//                         each input step wait for the page to be done
//                         (default 15000; a page that never settles)
//   VELKA_START_URL=URL   URL handed over as a second start would hand it
//   VELKA_CLOCK=TEXT      the task bar shows TEXT in place of the time
//                         (screenshots that must not change by the minute)
//   VELKA_MENU_COMMANDS=ID,...  menu commands chosen, in order, in the
//                         foreground window once the page is first done
//                         (before a screenshot is written)
//   VELKA_INPUT=STEP,...  keys pressed and pointer clicks, in order, after
//                         the menu commands, each once the page is done
//                         again: a key named as in the key setup files
//                         ("U", "DOWN", "Shift TAB"), or "CLICK X Y" for a
//                         press and release of the pointer at screen point
//                         X, Y; a modal dialog waiting with a text field
//                         takes them first, one at a time
inline constexpr std::uint32_t kDefaultPageWaitMs = 15000;

struct DeviceConfig {
    bool headless = true;
    std::string root;
    std::string profile = "qvga";
    int screen_width = 240;
    int screen_height = 320;
    // Colour depth the screen reports (the framebuffer itself keeps 32 bits)
    // and its dots per inch.
    int bits_per_pixel = 16;
    int dpi = 96;
    // Height of the task bar across the top of the screen.
    int taskbar_height = 26;
    // Height of a window's menu bar across the bottom of the screen; the
    // work area lies between the task bar and the menu bar.
    int menu_bar_height = 26;
    // Text the task bar shows in place of the time; empty for the clock.
    std::string clock;
    std::uint32_t exit_after_ms = 0;
    std::string screenshot;
    // The longest wait for the page to be done before the screenshot, the
    // menu commands or an input step go ahead anyway (a page that never
    // settles: an endless timer, an animation).
    std::uint32_t page_wait_ms = kDefaultPageWaitMs;
    std::string start_url;
    std::vector<unsigned> menu_commands;
    std::vector<ScriptedInput> input;

    static DeviceConfig FromEnvironment();
    // The default device root for the current user.
    static std::string DefaultRoot();
    // Sets the screen of a named profile; false for an unknown name.
    bool SelectProfile(const std::string& name);
};

}  // namespace host
