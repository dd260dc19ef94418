// Message boxes drawn by the dialog manager: the text above a row of
// buttons, in the middle of the work area.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/device_context.h"
#include "platform/host/dialog_box.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

constexpr int kBoxWidth = 120;  // dialog units
constexpr int kMargin = 4;
// A row holds at most three buttons: 3 x 34 + 2 x 4 = 110 of the 112 units between the margins.
constexpr int kButtonWidth = 34;
constexpr int kButtonHeight = 14;
constexpr int kTextId = 0xFFFF;

const char16_t* ButtonText(int button) {
    switch (button) {
        case kIdOk: return u"OK";
        case kIdCancel: return u"Cancel";
        case kIdAbort: return u"Abort";
        case kIdRetry: return u"Retry";
        case kIdIgnore: return u"Ignore";
        case kIdYes: return u"Yes";
        case kIdNo: return u"No";
        default: return u"";
    }
}

// The number of lines the text takes in the box's text width.
int LineCount(const std::u16string& text, int width_pixels) {
    DeviceContext context;
    int lines = 0;
    std::size_t start = 0;
    // With <= an empty last line still counts: empty text gives one line, and a closing line break
    // adds one.
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        int width = context.GetTextExtent(line.c_str(), static_cast<int>(line.size())).x;
        // Word wrapping leaves ragged lines: a wrapped line may need one
        // more than its width alone.
        int needed = (width + width_pixels - 1) / std::max(width_pixels, 1);
        // At 200 pixels of width, a line of 450 needs 3 and counts as 4, one of 150 counts as 1,
        // and an empty one is raised from 0 to 1.
        lines += std::max(1, needed > 1 ? needed + 1 : needed);
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Lives on the stack of ShowMessageBoxWindow and reaches BoxProcedure as the dialog's parameter,
// so it is valid only until DialogBox returns there.
struct BoxState {
    unsigned style;
    int default_button;
};

LResult BoxProcedure(WindowHandle dialog, unsigned message, WParam wparam, LParam lparam) {
    if (message == kWmInitDialog) {
        // Centred in the work area.
        WindowSystem* system = WindowSystem::Current();
        Rect rect;
        system->GetWindowRect(dialog, rect);
        Rect work = system->GetWorkArea();
        int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        // In a work area 320 wide a box of 200 starts 60 from its left edge. The two zeros for the
        // size are ignored because of kSwpNoSize.
        system->SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                             work.top + (work.bottom - work.top - height) / 2, 0, 0, kSwpNoSize | kSwpNoZOrder);
        // The default button takes the focus, so that Enter presses it.
        auto* state = reinterpret_cast<BoxState*>(lparam);
        SetFocus(GetDlgItem(dialog, state->default_button));
        return 0;
    }
    if (message != kWmCommand) return 0;
    auto* state = reinterpret_cast<BoxState*>(GetDialogParam(dialog));
    if (!state) return 0;
    int command = static_cast<int>(wparam & 0xFFFF);
    int count = MessageBoxButtonCount(state->style);
    // Only a button this style has can end the box, and its id becomes the answer. Cancel on a
    // Yes/No box matches nothing here and leaves the box open.
    for (int i = 0; i < count; ++i)
        if (MessageBoxButton(state->style, i) == command) return EndDialog(dialog, command);
    // Back on a box without Cancel: a lone OK answers it.
    if (command == kIdCancel && count == 1) return EndDialog(dialog, MessageBoxButton(state->style, 0));
    return 1;
}

}  // namespace

int ShowMessageBoxWindow(const MessageBoxRequest& request) {
    Point text_pixels = DialogUnitsToPixels(kBoxWidth - 2 * kMargin, 0);
    int lines = LineCount(request.text, text_pixels.x);
    int text_height = lines * 9 + 2;
    int count = MessageBoxButtonCount(request.style);
    int default_button = DefaultMessageBoxAnswer(request.style);
    // The items hold bare pointers into the request's text, and the template points at this
    // vector's storage, so both must stay unchanged until DialogBox returns.
    std::vector<DialogItem> items;
    items.push_back({kStaticClass, request.text.c_str(), kTextId, kMargin, kMargin, kBoxWidth - 2 * kMargin,
                     text_height, kSsCenter});
    // Two buttons make a row of 72 units, which starts at (120 - 72) / 2 = 24; the second button
    // then stands at 62.
    int row_width = count * kButtonWidth + (count - 1) * kMargin;
    int x = (kBoxWidth - row_width) / 2;
    int y = kMargin + text_height + kMargin;
    for (int i = 0; i < count; ++i) {
        int button = MessageBoxButton(request.style, i);
        unsigned style = kWsTabStop | (button == default_button ? kBsDefPushButton : 0);
        items.push_back({kButtonClass, ButtonText(button), button, x, y, kButtonWidth, kButtonHeight, style});
        x += kButtonWidth + kMargin;
    }
    // The height follows from the text: one line takes 11 units, the buttons start at 19, and the
    // box is 19 + 14 + 4 = 37 high.
    DialogTemplate box{request.caption.c_str(), kBoxWidth, y + kButtonHeight + kMargin, items.data(),
                       static_cast<int>(items.size())};
    BoxState state{request.style, default_button};
    WindowSystem* system = WindowSystem::Current();
    return DialogBox(box, request.owner, &BoxProcedure, reinterpret_cast<LParam>(&state),
                     [system, &request] { return system->ShowMessageBox(request); });
}

}  // namespace host
