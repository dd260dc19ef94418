/*
 * Keeps one clipboard for the process in memory: blocks by format number, an open flag and the
 * registered format names, all behind one mutex. Emptying, setting and reading need the clipboard
 * open; asking for a format and registering a name do not. Blocks outlive closing and stay until
 * emptied or replaced.
 */
#include "platform/host/clipboard.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/host/utf16.h"

namespace host {

namespace {

struct ClipboardState {
    std::mutex mutex;
    bool open = false;
    std::map<unsigned, std::string> formats;
    std::vector<std::string> registered;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

}  // namespace

bool OpenClipboard() {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    // The flag records no owner, so a second open fails until a close, even for the same caller.
    if (state.open) return false;
    state.open = true;
    return true;
}

bool CloseClipboard() {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    bool was_open = state.open;
    state.open = false;
    return was_open;
}

bool EmptyClipboard() {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.open) return false;
    state.formats.clear();
    return true;
}

bool SetClipboardData(unsigned format, const std::string& block) {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.open) return false;
    state.formats[format] = block;
    return true;
}

bool GetClipboardData(unsigned format, std::string& block) {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    auto it = state.formats.find(format);
    // On failure the caller's block is left untouched.
    if (!state.open || it == state.formats.end()) return false;
    block = it->second;
    return true;
}

bool IsClipboardFormatAvailable(unsigned format) {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    return state.formats.count(format) != 0;
}

unsigned RegisterClipboardFormat(const char16_t* name) {
    std::string key = ToUtf8(name ? name : u"");
    // Names are compared in lower case, so "Sample" and "SAMPLE" share one number.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    auto it = std::find(state.registered.begin(), state.registered.end(), key);
    if (it == state.registered.end()) it = state.registered.insert(state.registered.end(), key);
    // The number is the name's position above 0xC000, so the third name gets 0xC002. Names are
    // only appended, which keeps numbers already handed out valid.
    return 0xC000u + static_cast<unsigned>(it - state.registered.begin());
}

}  // namespace host
