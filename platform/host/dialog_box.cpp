/*
 * Runs a dialog from template to answer: DialogBox builds the window and its controls, disables
 * the parent, lets the procedure prepare the dialog, then pumps messages until EndDialog marks it
 * ended. The state of a running dialog is a DialogRecord on DialogBox's stack, reached through the
 * window's user data, so it is valid only until DialogBox clears that pointer. Queued messages
 * pass HandleDialogKey first and are otherwise dispatched; DialogWindowProc asks the dialog
 * procedure before its own handling. Nested dialogs each run their own loop but share the
 * answerer, the hook and the loop count.
 */
#include "platform/host/dialog_box.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/device_context.h"
#include "platform/host/dialog_controls.h"
#include "platform/host/dialog_end_values.h"
#include "platform/host/keyboard.h"
#include "platform/host/region.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

struct DialogRecord {
    DialogProcedure procedure = nullptr;
    LParam param = 0;
    // EndDialog only raises this flag. The loop looks at it between messages, so a handler that
    // ends the dialog still finishes with the window alive.
    bool ended = false;
    int value = 0;
    bool back_overridden = false;
    int header_height = 0;
    // Cleared before DialogWindowProc calls the procedure, and passed on only when the procedure
    // answers nonzero.
    LResult message_result = 0;
};

// The static is made on first use, so an answerer can be set even while other globals are still
// being constructed.
DialogAnswerer& Answerer() {
    static DialogAnswerer answerer;
    return answerer;
}

void (*GlobalModalHook)() = nullptr;

// The modal loops of the dialog manager running now (nested ones each count).
int GlobalModalLoops = 0;

// Counts one modal loop for as long as it runs.
class ModalLoopCount {
public:
    ModalLoopCount() { ++GlobalModalLoops; }
    ~ModalLoopCount() { --GlobalModalLoops; }
    // A copy would lower the count twice for one raise.
    ModalLoopCount(const ModalLoopCount&) = delete;
    ModalLoopCount& operator=(const ModalLoopCount&) = delete;
};

// The class is checked before the cast because other windows keep other things in their user data:
// an edit field its font, a list box its items. Null also after DialogBox has cleared the pointer.
DialogRecord* RecordOf(WindowHandle dialog) {
    if (GetClassName(dialog) != kDialogClass) return nullptr;
    return reinterpret_cast<DialogRecord*>(GetWindowUserData(dialog));
}

// The controls that are tab stops, in creation order (the oldest window
// lies lowest).
std::vector<WindowHandle> TabStops(WindowHandle dialog) {
    std::vector<WindowHandle> children = System().GetChildren(dialog);
    std::reverse(children.begin(), children.end());
    std::vector<WindowHandle> stops;
    for (WindowHandle child : children)
        if ((System().GetStyle(child) & kWsTabStop) && System().IsWindowEnabled(child)) stops.push_back(child);
    return stops;
}

// Wraps at both ends. With three stops and the focus on none of them, index is -1: forward gives
// (-1 + 1) % 3 = 0, backwards gives 2. From the last stop, forward gives (2 + 1) % 3 = 0.
void MoveFocus(WindowHandle dialog, bool backwards) {
    std::vector<WindowHandle> stops = TabStops(dialog);
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), GetFocus());
    int index = it == stops.end() ? -1 : static_cast<int>(it - stops.begin());
    int count = static_cast<int>(stops.size());
    index = backwards ? (index <= 0 ? count - 1 : index - 1) : (index + 1) % count;
    SetFocus(stops[index]);
}

// The class has to be tested along with the style, since kSsCenter is the same bit 0x0001 and a
// centred static would otherwise pass for the default button.
int DefaultButton(WindowHandle dialog) {
    for (WindowHandle child : System().GetChildren(dialog))
        if (GetClassName(child) == kButtonClass && (System().GetStyle(child) & kBsDefPushButton))
            return GetDlgCtrlId(child);
    return kIdOk;
}

// A window counts as inside itself, so keys sent to the dialog window are taken too. A null window
// is inside nothing.
bool IsInside(WindowHandle window, WindowHandle dialog) {
    for (; window; window = System().GetParent(window))
        if (window == dialog) return true;
    return false;
}

// Whether the keyboard is in a text field of the dialog.
bool TakesText(WindowHandle dialog) {
    WindowHandle focus = GetFocus();
    return focus && GetClassName(focus) == kEditClass && IsInside(focus, dialog);
}

// The keys the dialog itself takes; true when the message was used.
bool HandleDialogKey(WindowHandle dialog, const Message& message) {
    // Only key presses are taken. A used key is never translated, so Tab, Enter and Escape do not
    // also arrive at the control as characters.
    if (message.id != kWmKeyDown || !IsInside(message.window, dialog)) return false;
    unsigned key = static_cast<unsigned>(message.wparam & 0xFFFF);
    switch (key) {
        case kVkTab:
            MoveFocus(dialog, IsKeyDown(kVkShift));
            return true;
        case kVkReturn: {
            WindowHandle focus = GetFocus();
            int command = focus && GetClassName(focus) == kButtonClass ? GetDlgCtrlId(focus) : DefaultButton(dialog);
            SendMessage(dialog, kWmCommand, static_cast<WParam>(command), 0);
            return true;
        }
        case kVkEscape: {
            DialogRecord* record = RecordOf(dialog);
            // The key code goes in the high word of lparam, where a hotkey message carries it.
            if (record && record->back_overridden)
                SendMessage(dialog, kWmHotKey, 0, static_cast<LParam>(kVkEscape) << 16);
            else
                SendMessage(dialog, kWmCommand, kIdCancel, 0);
            return true;
        }
        default:
            return false;
    }
}

void PaintDialog(WindowHandle dialog, const DialogRecord& record) {
    Region update;
    System().BeginPaint(dialog, update);
    Rect client;
    if (!System().GetClientRect(dialog, client)) return;
    std::u16string title = System().GetWindowText(dialog);
    // Each rectangle of the update region gets a context restricted to it, so the whole client
    // area can be filled without touching pixels outside the part that needs painting.
    for (const Rect& part : update.Rects()) {
        std::unique_ptr<DeviceContext> context = GetWindowDeviceContext(dialog);
        if (!context) return;
        context->RestrictArea(part);
        context->FillRect(client, GetSysColor(kColorWindow));
        if (record.header_height <= 0) continue;
        context->SetBkMode(BackgroundMode::kTransparent);
        context->SetTextColor(GetSysColor(kColorHighlight));
        Point extent = context->GetTextExtent(title.c_str(), static_cast<int>(title.size()));
        // The last header row is kept for the separator line. With a header of 19 and text 13
        // high, the title starts at (18 - 13) / 2 = 2 and the line fills row 18.
        context->TextOut(4, (record.header_height - 1 - extent.y) / 2, title.c_str(), static_cast<int>(title.size()));
        context->FillRect({0, record.header_height - 1, client.right, record.header_height},
                          GetSysColor(kColorButtonShadow));
    }
}

// Mouse messages of the dialog go to the control under the point.
bool ForwardMouse(WindowHandle dialog, unsigned message, WParam wparam, LParam lparam) {
    // Both halves are read as signed 16-bit values, so a point left of or above the origin stays
    // negative.
    Point point{static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>(lparam >> 16 & 0xFFFF)};
    for (WindowHandle child : System().GetChildren(dialog)) {
        Rect rect;
        if (!System().GetWindowRect(child, rect) || !System().IsWindowVisible(child)) continue;
        if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) continue;
        // The child gets the point relative to its own corner: (30, 50) over a child at (10, 40)
        // is sent as (20, 10).
        int x = point.x - rect.left;
        int y = point.y - rect.top;
        // The focus moves before the click is sent, so the control handles the press already
        // holding the keyboard. Controls that are no tab stops, such as plain labels, leave the
        // focus alone.
        if (message == kWmLButtonDown && (System().GetStyle(child) & kWsTabStop)) SetFocus(child);
        SendMessage(child, message, wparam, (y & 0xFFFF) << 16 | (x & 0xFFFF));
        return true;
    }
    return false;
}

LResult DialogWindowProc(WindowHandle dialog, unsigned message, WParam wparam, LParam lparam) {
    // Null while CreateWindow is still running and again during DestroyWindow, so the dialog
    // procedure sees none of the messages sent then.
    DialogRecord* record = reinterpret_cast<DialogRecord*>(GetWindowUserData(dialog));
    if (record && record->procedure) {
        record->message_result = 0;
        if (record->procedure(dialog, message, wparam, lparam)) return record->message_result;
    }
    switch (message) {
        case kWmPaint:
            if (record) PaintDialog(dialog, *record);
            else DefWindowProc(dialog, message, wparam, lparam);
            return 0;
        case kWmLButtonDown:
        case kWmLButtonUp:
            ForwardMouse(dialog, message, wparam, lparam);
            return 0;
        case kWmClose:
            EndDialog(dialog, kIdCancel);
            return 0;
        default:
            return DefWindowProc(dialog, message, wparam, lparam);
    }
}

void RegisterDialogClasses() {
    // Refused (and unchanged) after the first dialog of a window system.
    RegisterWindowClass({0, &DialogWindowProc, kDialogClass});
    RegisterControlClasses();
}

}  // namespace

// Multiplies before dividing, to lose only the last fraction. With the fallback base of 6 by 13, a
// width of 50 gives 50 * 6 / 4 = 75 and a height of 12 gives 12 * 13 / 8 = 19.
Point DialogUnitsToPixels(int x, int y) {
    DeviceContext context;
    TextMetrics metrics;
    int base_x = 6;
    int base_y = 13;
    if (context.GetTextMetrics(metrics) && metrics.average_char_width > 0) {
        base_x = metrics.average_char_width;
        base_y = metrics.height;
    }
    return {x * base_x / 4, y * base_y / 8};
}

int DialogBox(const DialogTemplate& dialog_template, WindowHandle parent, DialogProcedure procedure, LParam param,
              const std::function<int()>& unanswered) {
    WindowSystem* system = WindowSystem::Current();
    if (!system) return -1;
    RegisterDialogClasses();
    DialogRecord record;
    record.procedure = procedure;
    record.param = param;
    Point size = DialogUnitsToPixels(dialog_template.width, dialog_template.height);
    Point header = DialogUnitsToPixels(0, 12);
    // A null or empty title leaves no header, and the controls then start at the top of the
    // window.
    record.header_height = dialog_template.title && *dialog_template.title ? header.y : 0;
    Rect work = system->GetWorkArea();
    WindowHandle dialog = CreateWindow(0, kDialogClass, dialog_template.title, kWsPopup | kWsCaption, work.left,
                                       work.top, size.x, size.y + record.header_height, parent, nullptr);
    if (!dialog) return -1;
    SetWindowUserData(dialog, reinterpret_cast<LParam>(&record));
    for (int i = 0; i < dialog_template.count; ++i) {
        const DialogItem& item = dialog_template.items[i];
        Point origin = DialogUnitsToPixels(item.x, item.y);
        Point extent = DialogUnitsToPixels(item.width, item.height);
        WindowHandle control = CreateWindow(0, item.class_name, item.text, kWsChild | kWsVisible | item.style,
                                            origin.x, origin.y + record.header_height, extent.x, extent.y, dialog,
                                            nullptr);
        // The id is set only after creation, so a control cannot read it while handling kWmCreate.
        if (control) SetControlId(control, item.id);
    }
    // A dialog without a parent gives the screen back to the window it
    // came over.
    WindowHandle previous = system->GetForegroundWindow();
    // Remembered so that a parent that was already disabled, by an outer dialog for instance, is
    // not enabled when this one closes.
    bool parent_was_enabled = parent && system->IsWindowEnabled(parent);
    if (parent_was_enabled) system->EnableWindow(parent, false);
    std::vector<WindowHandle> stops = TabStops(dialog);
    WindowHandle first = stops.empty() ? nullptr : stops.front();
    // The procedure is called directly, with the controls made but the dialog not yet shown.
    // Answering 0 leaves the focus where the procedure put it.
    if (procedure(dialog, kWmInitDialog, reinterpret_cast<WParam>(first), param) && first) SetFocus(first);
    // A dialog ended while it was being prepared is never shown; the loop below is skipped and its
    // value returned.
    if (!record.ended) {
        system->SetWindowPos(dialog, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpShowWindow);
        system->SetForegroundWindow(dialog);
    }

    // Counts until DialogBox returns, so the clean-up below still belongs to the modal loop.
    const ModalLoopCount running;
    Message message;
    while (!record.ended) {
        if (system->Config().headless && system->IsIdle()) {
            // Nobody can answer: a dialog with the keyboard in a text field
            // takes the configured input steps still to come, one at a time,
            // and the configured menu commands go to the dialog; else the
            // answerer may give input (0) or end the dialog; a dialog left
            // with nothing to do is cancelled.
            if (!Answerer() && ((TakesText(dialog) && system->GiveInputInDialog()) ||
                                system->ChooseMenuCommandsInDialog()))
                continue;
            int answer = Answerer() ? Answerer()(dialog) : unanswered ? unanswered() : kIdCancel;
            // The answerer may have called EndDialog itself; its value must not be overwritten
            // below.
            if (record.ended) break;
            // An answer of 0 is accepted only if it left something to handle. If the system is
            // still idle, the next round would find the same state and the loop would spin
            // forever.
            if (answer != 0 || system->IsIdle()) {
                EndDialog(dialog, answer != 0 ? answer : kIdCancel);
                break;
            }
            continue;
        }
        if (!GetMessage(message)) {
            // The quit message belongs to the loops around this one.
            PostQuitMessage(static_cast<int>(message.wparam));
            EndDialog(dialog, kIdCancel);
            break;
        }
        if (!HandleDialogKey(dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
        if (GlobalModalHook) GlobalModalHook();
    }
    // Done while the dialog still exists, so the parent can take input again by the time the
    // dialog goes away.
    if (parent_was_enabled) system->EnableWindow(parent, true);
    // The record is a local of this function, so the pointer goes before the window does.
    SetWindowUserData(dialog, 0);
    DestroyWindow(dialog);
    // The handles are checked again because a handler may have destroyed either window while the
    // dialog ran.
    if (parent && IsWindow(parent)) system->SetForegroundWindow(parent);
    else if (!parent && previous && IsWindow(previous)) system->SetForegroundWindow(previous);
    return record.value;
}

void SetDialogMessageResult(WindowHandle dialog, LResult result) {
    if (DialogRecord* record = RecordOf(dialog)) record->message_result = result;
}

// Does not close the window itself; DialogBox does that once its loop stops. Called twice, the
// later value wins. False for a window that is no running dialog.
bool EndDialog(WindowHandle dialog, int value) {
    DialogRecord* record = RecordOf(dialog);
    if (!record) return false;
    record->ended = true;
    record->value = value;
    return true;
}

LParam GetDialogParam(WindowHandle dialog) {
    DialogRecord* record = RecordOf(dialog);
    return record ? record->param : 0;
}

// Looks at direct children only, and the first match in the window system's order wins when ids
// repeat.
WindowHandle GetDlgItem(WindowHandle dialog, int id) {
    WindowSystem* system = WindowSystem::Current();
    if (!system) return nullptr;
    for (WindowHandle child : system->GetChildren(dialog))
        if (GetDlgCtrlId(child) == id) return child;
    return nullptr;
}

bool SetDlgItemText(WindowHandle dialog, int id, const char16_t* text) {
    WindowHandle control = GetDlgItem(dialog, id);
    if (!control) return false;
    System().SetWindowText(control, text);
    System().InvalidateRect(control, nullptr);
    return true;
}

std::u16string GetDlgItemText(WindowHandle dialog, int id) {
    WindowHandle control = GetDlgItem(dialog, id);
    return control ? System().GetWindowText(control) : std::u16string();
}

bool SizeDialogToWorkArea(WindowHandle dialog) {
    WindowSystem* system = WindowSystem::Current();
    if (!system || !RecordOf(dialog)) return false;
    Rect work = system->GetWorkArea();
    return system->SetWindowPos(dialog, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                                kSwpNoZOrder | kSwpNoActivate);
}

void OverrideBackKey(WindowHandle dialog) {
    if (DialogRecord* record = RecordOf(dialog)) record->back_overridden = true;
}

// Sends the character straight to the edit field rather than a key press, so the dialog's own key
// handling is not entered again.
void SendBackToFocusWindow() {
    WindowHandle focus = GetFocus();
    if (focus && GetClassName(focus) == kEditClass) SendMessage(focus, kWmChar, kVkBack, 0);
}

void SetDialogAnswerer(DialogAnswerer answerer) {
    Answerer() = std::move(answerer);
}

// One hook serves all modal loops; null turns it off.
void SetModalLoopHook(void (*hook)()) {
    GlobalModalHook = hook;
}

bool IsModalLoopRunning() {
    return GlobalModalLoops > 0;
}

}  // namespace host
