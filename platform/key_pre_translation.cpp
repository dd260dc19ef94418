/*
 * Decides, before a window message is translated and dispatched, whether the input router gets its
 * key first. PreTranslateKey handles control+backspace for input methods, maps virtual keys to
 * router key codes, leaves out windows of other classes, and then calls the router for key-down,
 * key-up and key-press. A result other than 0 keeps RunMessageLoop from translating and
 * dispatching the message. The last key-down and the pending control+backspace are globals, so
 * what happens to one message depends on those before it.
 */
#include "platform/input/focused_widget.h"
#include "platform/host/keyboard.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform/system/system_info.h"
#include "platform/windows/view_window.h"
#include "platform/windows/window_class_names.h"

namespace velka {

namespace {

struct KeyRow {
    unsigned virtual_key;
    unsigned key;
};

// TranslateVirtualKey searches these rows first, so a row wins over the character lookup. The last
// two rows map a code to itself, which keeps it from being turned into a character.
constexpr KeyRow kKeyCodes[] = {
    {0x20, 0xE01E}, {0x21, 0xE00F}, {0x22, 0xE010}, {0x23, 0xE00E}, {0x24, 0xE00D}, {0x25, 0xE013},
    {0x26, 0xE011}, {0x27, 0xE014}, {0x28, 0xE012}, {0x08, 0xE01C}, {0x09, 0xE01D}, {0x0D, 0xE01F},
    {0x10, 0xE021}, {0x11, 0xE022}, {0x12, 0xE020}, {0x1B, 0xE015}, {0x2D, 0xE01A}, {0x2E, 0xE01B},
    {0x5D, 0xE023}, {0x6A, 0xE017}, {0x6B, 0xE018}, {0x6D, 0xE019}, {0x6F, 0xE016}, {0x6C, 0x6C},
    {0x6E, 0x6E},
};

constexpr unsigned kProcessKey = 0xE5;
constexpr unsigned kBackspace = 0x08;
constexpr unsigned kSpaceKey = 0xE01E;
constexpr unsigned kFirstRouterKey = 0xE001;
constexpr unsigned kLastRouterKey = 0xE227;
constexpr int kBackspaceAction = 17;

bool IsProgramWindow(host::WindowHandle window) {
    std::u16string name = host::GetClassName(window);
    return name == kViewWindowClass || name == kTopLevelWindowClass;
}

// Control+backspace while an input method starts composing or another
// backspace waits: the widget gets a plain backspace action instead.
bool CtrlBackspaceWaits() {
    host::Message waiting;
    if (host::PeekMessage(waiting, nullptr, host::kWmImeStartComposition, host::kWmImeStartComposition, false))
        return true;
    // Looks only at the first waiting key-down: a backspace queued behind another key does not
    // count.
    return host::PeekMessage(waiting, nullptr, host::kWmKeyDown, host::kWmKeyDown, false) &&
           (waiting.wparam & 0xFFFF) == kBackspace;
}

// The way out for messages that were not used up as keys; only an app command can still give a
// result other than 0 here.
int PreTranslateEnd(const host::Message& message) {
    if (message.id == host::kWmAppCommand) return PlatformMessageQueue::OnAppCommand(message.lparam);
    return 0;
}

}  // namespace

unsigned TranslateVirtualKey(unsigned virtual_key) {
    for (const KeyRow& row : kKeyCodes)
        if (row.virtual_key == virtual_key) return row.key;
    // Two ranges are computed instead of listed: 0x65 gives u'0' + 5, which is u'5', and 0x74
    // gives 0xE001 + 4, which is 0xE005.
    if (virtual_key >= 0x60 && virtual_key <= 0x69) return u'0' + (virtual_key - 0x60);
    if (virtual_key >= 0x70 && virtual_key <= 0x7B) return kFirstRouterKey + (virtual_key - 0x70);
    char16_t character = host::MapVirtualKeyToChar(virtual_key);
    if (!character) return virtual_key;
    // Letters are given in upper case whatever the shift state, so a key has one code; a key
    // without a character keeps its virtual key code.
    return character >= u'a' && character <= u'z' ? character - (u'a' - u'A') : character;
}

int PreTranslateKey(PlatformMessageQueue* queue, const host::Message& message) {
    (void)queue;
    unsigned id = message.id;
    if (id < host::kWmKeyDown || id > host::kWmKeyLast) return PreTranslateEnd(message);

    int modifiers = GlobalSystemInfo ? GlobalSystemInfo->GetModifierKeys() : 0;
    bool control = (modifiers & kModifierControl) != 0;
    unsigned key = static_cast<unsigned>(message.wparam & 0xFFFF);
    // While an input method is composing, or has taken the key itself (0xE5), key messages bypass
    // the router but still go on to the window.
    bool skip = ImeCompositionActive() || (id == host::kWmKeyDown && key == kProcessKey);

    if (id == host::kWmKeyDown && key == kBackspace) {
        if (control) {
            bool waits = CtrlBackspaceWaits();
            if (waits) GlobalCtrlBackspacePending = 1;
            // Once set, the pending flag sends each further control+backspace this way, even with
            // nothing waiting, until a backspace without control clears it.
            if (waits || GlobalCtrlBackspacePending) {
                skip = true;
                if (FocusTarget* widget = GetFocusedWidget()) {
                    // The action lives on the stack, so the widget may use the pointer only during
                    // the call.
                    UserAction action(kBackspaceAction);
                    widget->OnUserAction(&action);
                }
            }
        } else {
            GlobalCtrlBackspacePending = 0;
        }
    }

    bool is_char = id == host::kWmChar || id == host::kWmSysChar;
    if (is_char) {
        if (key < 0x20 || key == 0x7F) return PreTranslateEnd(message);
    } else {
        // A dead-character message carries a character rather than a virtual key, so it is not
        // mapped.
        if (id != host::kWmDeadChar) key = TranslateVirtualKey(key);
        if (skip) return PreTranslateEnd(message);
    }

    InputRouter* router = GlobalInputRouter;
    if (!router || !IsProgramWindow(message.window)) return PreTranslateEnd(message);

    if (id == host::kWmKeyDown || id == host::kWmSysKeyDown) {
        // Auto-repeated key-downs of the same key are given once.
        if (key != GlobalLastKeyDown) {
            GlobalLastKeyDown = static_cast<std::uint16_t>(key);
            // A repeat skips only this call; it still reaches the key-press part below.
            router->OnKeyDown(key, modifiers, 1);
        }
    } else if (id == host::kWmKeyUp || id == host::kWmSysKeyUp) {
        // Forgetting the key makes its next key-down count as a new one.
        if (key == GlobalLastKeyDown) GlobalLastKeyDown = 0;
        router->OnKeyUp(key, modifiers, 1);
        return PreTranslateEnd(message);
    }

    bool press;
    if (id == host::kWmChar) {
        press = true;
        // Clears the bits 1 and 4 (kStrokeCtrl and kStrokeAlt among the stroke bits), since the
        // character already reflects them.
        modifiers &= 0xFA;
        if (key == 0x20) key = kSpaceKey;
    } else if (key >= kFirstRouterKey && key <= kLastRouterKey && key != kSpaceKey) {
        press = true;
    } else {
        // Control+A is pressed at its key-down, as u'A'. A plain A is not; it waits for its
        // character message. A system character is left out because its key-down was already
        // offered.
        press = id != host::kWmSysChar && (modifiers & (kModifierControl | kModifierAlt)) != 0;
    }
    // A focused widget's view passes it the characters itself.
    if (press && id == host::kWmChar && GetFocusedWidget()) return PreTranslateEnd(message);
    if (press) {
        // Both kinds of focus are noted before the press, because the handler may move either one.
        // Returning 1 then stops the translation that would produce a character message.
        host::WindowHandle focus = host::GetFocus();
        FocusTarget* target = router->GetFocusedTarget();
        int handled = router->OnKeyPress(key, modifiers, 1);
        // A key that moved the focus is not typed into its new holder.
        if (((modifiers == kModifierAlt || modifiers == kModifierControl) && handled) || host::GetFocus() != focus ||
            (handled && router->GetFocusedTarget() != target))
            return 1;
    }
    return PreTranslateEnd(message);
}

}  // namespace velka
