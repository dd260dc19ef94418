/*
 * Builds the emulated device's settings from the process environment, on top of the defaults in
 * the struct. The screen profile is applied before the separate dpi value, because a profile sets
 * dpi too and would otherwise overwrite it. Bad input raises no error: a list keeps the items
 * before the first bad one, and an unknown profile or a dpi out of range leaves the earlier value
 * in place.
 */
#include "platform/host/device_config.h"

#include <cstdlib>

namespace host {

namespace {

struct ProfileRow {
    const char* name;
    int width;
    int height;
    int dpi;
    int taskbar_height;
    int menu_bar_height;
};

constexpr ProfileRow kProfiles[] = {
    {"qvga", 240, 320, 96, 26, 26},
    {"vga", 480, 640, 192, 52, 52},
};

// An unset variable and an empty one look the same to the callers, which use the empty text as
// "not given".
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Comma-separated numbers; anything else ends the list.
std::vector<unsigned> NumberList(const std::string& text) {
    std::vector<unsigned> numbers;
    const char* at = text.c_str();
    while (*at) {
        char* end = nullptr;
        unsigned long number = std::strtoul(at, &end, 10);
        // No digits at all, or a number followed by something other than a comma, ends the list
        // without storing that number: "5,7x,9" gives just 5.
        if (end == at || (*end && *end != ',')) break;
        numbers.push_back(static_cast<unsigned>(number));
        // Steps over the comma, or stays on the terminator so that the loop ends.
        at = *end ? end + 1 : end;
    }
    return numbers;
}

// Comma-separated input steps; a text that names no step ends the list.
std::vector<ScriptedInput> InputList(const std::string& text) {
    std::vector<ScriptedInput> steps;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        ScriptedInput step;
        if (!ParseScriptedInput(text.substr(at, end - at), step)) break;
        steps.push_back(step);
        // After the last step this lies one past the text's length, which the loop condition
        // accepts as the end.
        at = end + 1;
    }
    return steps;
}

}  // namespace

// The name must match exactly, in lower case; an unknown one leaves the fields as they were.
bool DeviceConfig::SelectProfile(const std::string& name) {
    for (const ProfileRow& row : kProfiles) {
        if (name == row.name) {
            profile = name;
            screen_width = row.width;
            screen_height = row.height;
            dpi = row.dpi;
            taskbar_height = row.taskbar_height;
            menu_bar_height = row.menu_bar_height;
            return true;
        }
    }
    return false;
}

std::string DeviceConfig::DefaultRoot() {
    std::string data_home = Environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as if it were not set, and the home folder is used.
    if (!data_home.empty() && data_home[0] == '/') return data_home + "/velka";
    std::string home = Environment("HOME");
    if (home.empty()) home = "/tmp";
    return home + "/.local/share/velka";
}

DeviceConfig DeviceConfig::FromEnvironment() {
    DeviceConfig config;
    config.headless = Environment("VELKA_HEADLESS") == "1";
    config.root = Environment("VELKA_ROOT");
    if (config.root.empty()) config.root = DefaultRoot();
    std::string profile = Environment("VELKA_PROFILE");
    if (!profile.empty()) config.SelectProfile(profile);
    std::string dpi = Environment("VELKA_DPI");
    if (!dpi.empty()) {
        long value = std::strtol(dpi.c_str(), nullptr, 10);
        // Text without a leading number reads as 0, which the lower limit turns away along with
        // values that are too small.
        if (value >= kLowestDpi && value <= kHighestDpi) config.dpi = static_cast<int>(value);
    }
    std::string exit_after = Environment("VELKA_EXIT_AFTER");
    if (!exit_after.empty()) config.exit_after_ms = static_cast<std::uint32_t>(std::strtoul(exit_after.c_str(), nullptr, 10));
    config.screenshot = Environment("VELKA_SCREENSHOT");
    std::string page_wait = Environment("VELKA_PAGE_WAIT");
    if (!page_wait.empty()) config.page_wait_ms = static_cast<std::uint32_t>(std::strtoul(page_wait.c_str(), nullptr, 10));
    config.start_url = Environment("VELKA_START_URL");
    config.clock = Environment("VELKA_CLOCK");
    config.menu_commands = NumberList(Environment("VELKA_MENU_COMMANDS"));
    config.input = InputList(Environment("VELKA_INPUT"));
    return config;
}

}  // namespace host
