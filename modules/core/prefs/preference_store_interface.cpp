// The interface preferences: the image mode, the new-window size, the link
// dialog's position, the mail settings, the window title and the user-agent
// override text.

#include <cstdio>
#include <vector>

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/width_conversion.h"

namespace velka {

namespace {

// Reads and keeps the preferences of the user interface in interface_prefs_. Sizes and positions
// are stored as comma-separated text, which is narrowed and scanned, and -1 stands for a value
// that is not set or not usable. SetImageMode is the one method here that writes: it updates
// memory, then the hook, then the settings.
constexpr int kMaxNewWindowSide = 4096;

// The text as 8-bit characters for scanning.
std::vector<char> Narrowed(const UniString& text) {
    // The extra element leaves room for the terminator that sscanf needs, even when the text is
    // empty.
    std::vector<char> bytes(text.Length() + 1);
    NarrowCopy(text.Text(), text.Length(), bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// A side of the new-window size: -1 for none, 0, below -1 or too large.
int NewWindowSide(int value) {
    return value == 0 || value < -1 || value > kMaxNewWindowSide ? -1 : value;
}

}  // namespace

// Splits one mode into two flags: loading all sets both, no images clears both, and another mode
// shows figures without loading them.
void PreferenceStore::SetImageMode(int mode) {
    interface_prefs_.load_figures = mode == kImageModeLoadAll ? 1 : 0;
    interface_prefs_.show_figures = mode != kImageModeNone ? 1 : 0;
    if (auto set_image_mode_all = GetPreferenceHooks().set_image_mode_all) set_image_mode_all(mode);
    // The mode still takes effect when there are no settings or a write fails; it is then just not
    // kept.
    if (!settings_) return;
    (void)settings_->WriteIntA("User Prefs", "Load Figures", interface_prefs_.load_figures);
    (void)settings_->WriteIntA("User Prefs", "Show Figures", interface_prefs_.show_figures);
}

void PreferenceStore::ReadNewWindowSize() {
    UniString text;
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "NewWinSize", text, u"-1,-1"));
    int width = -1;
    int height = -1;
    // Both numbers must be present: "800" alone resets width and height to -1. The %i format also
    // accepts hexadecimal, so "0x320,600" gives 800 by 600.
    if (std::sscanf(Narrowed(text).data(), "%i,%i", &width, &height) < 2) width = height = -1;
    interface_prefs_.new_window_width = NewWindowSide(width);
    interface_prefs_.new_window_height = NewWindowSide(height);
}

void PreferenceStore::ReadLinkDialogPosition() {
    UniString text;
    ThrowIfFailed(settings_->ReadStringA("ShowLinkDialog", "WindowPosition", text, u"-1,-1,-1,-1"));
    int* position = interface_prefs_.link_dialog_position;
    int read[4];
    bool scanned = text.Length() > 7 &&
                   std::sscanf(Narrowed(text).data(), "%d,%d,%d,%d", &read[0], &read[1], &read[2], &read[3]) == 4;
    // The position is taken whole or not at all, because read holds unset elements after a partial
    // scan.
    for (int i = 0; i < 4; ++i) position[i] = scanned ? read[i] : -1;
}

void PreferenceStore::ReadMail() {
    for (int which = 0; which < kMailTextCount; ++which) {
        UniString& text = interface_prefs_.mail_texts[which];
        ThrowIfFailed(settings_->ReadStringA("Mail", kMailTextKeys[which], text, u""));
        text.Strip(true, true);
    }
    int handler = settings_->ReadIntA("Mail", "Handler", 1);
    // Out-of-range handlers move to the nearest end: 0 becomes 1 and 9 becomes 3.
    interface_prefs_.mail_handler = handler < 1 ? 1 : handler > 3 ? 3 : handler;
}

void PreferenceStore::ReadTitleAndUserAgentOverride() {
    ThrowIfFailed(settings_->ReadString(u"User Prefs", u"Title", interface_prefs_.title, u""));
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "UA", interface_prefs_.user_agent_override, u""));
}

}  // namespace velka
