/*
 * Decides which button answers a message box. MessageBox hands the request to an installed
 * answerer first, otherwise to the drawn box, while the backend's version logs the texts and takes
 * the default button. The button tables and the default are worked out from the style word alone.
 */
#include "platform/host/message_box.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/host/utf16.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

// Entries past count are zero, and MessageBoxButton does not hand them out.
struct ButtonSet {
    int count;
    int buttons[3];
};

// Indexed by the low four bits of the style.
constexpr ButtonSet kButtonSets[] = {
    {1, {kIdOk}},
    {2, {kIdOk, kIdCancel}},
    {3, {kIdAbort, kIdRetry, kIdIgnore}},
    {3, {kIdYes, kIdNo, kIdCancel}},
    {2, {kIdYes, kIdNo}},
    {2, {kIdRetry, kIdCancel}},
};

const ButtonSet& ButtonsOf(unsigned style) {
    unsigned set = style & 0xF;
    return set < std::size(kButtonSets) ? kButtonSets[set] : kButtonSets[0];
}

// Built on first use, so it exists even when a static initialiser elsewhere sets it.
MessageBoxAnswerer& Answerer() {
    static MessageBoxAnswerer answerer;
    return answerer;
}

}  // namespace

int MessageBoxButtonCount(unsigned style) {
    return ButtonsOf(style).count;
}

int MessageBoxButton(unsigned style, int index) {
    const ButtonSet& set = ButtonsOf(style);
    return index >= 0 && index < set.count ? set.buttons[index] : 0;
}

int DefaultMessageBoxAnswer(unsigned style) {
    // Style 0x104 has set 4 and index 1, so it answers kIdNo. With 0x300 index 3 lies outside the
    // OK set, the lookup gives 0 and the first button is used.
    int index = static_cast<int>((style & kMbDefaultButtonMask) >> 8);
    int button = MessageBoxButton(style, index);
    return button ? button : MessageBoxButton(style, 0);
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    Answerer() = std::move(answerer);
}

int Backend::ShowMessageBox(const MessageBoxRequest& request) {
    // Nobody can press a button: the box takes its default, and the log
    // keeps what it said.
    int answer = DefaultMessageBoxAnswer(request.style);
    std::fprintf(stderr, "velka: message box \"%s\": \"%s\" answered %d\n", ToUtf8(request.caption).c_str(),
                 ToUtf8(request.text).c_str(), answer);
    return answer;
}

int MessageBox(WindowHandle owner, const char16_t* text, const char16_t* caption, unsigned style) {
    // A null text or caption becomes an empty string, since std::u16string cannot be built from a
    // null pointer.
    MessageBoxRequest request{owner, text ? text : u"", caption ? caption : u"", style};
    if (Answerer()) return Answerer()(request);
    return WindowSystem::Current() ? ShowMessageBoxWindow(request) : 0;
}

}  // namespace host
