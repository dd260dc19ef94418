/*
 * Runs modal dialogs on top of the host's dialog box. Run looks up the registered template and
 * passes the object itself as the dialog parameter; the static Procedure uses that parameter to
 * find the object again and calls its virtual methods. Initialisation stores the window, calls
 * OnInit and then lays out the anchors added there. EndDialog calls OnEnd and gives the host the
 * value that Run turns into its answer.
 */
#include "platform/dialogs/dialog.h"

#include <algorithm>
#include <map>
#include <new>

#include "core/language/language_table.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr unsigned kWsVScroll = 0x00200000;
constexpr unsigned kWsHScroll = 0x00100000;

std::map<int, const host::DialogTemplate*>& Templates() {
    // Created on first use, so registration also works while other static objects are being built.
    static std::map<int, const host::DialogTemplate*> templates;
    return templates;
}

// A window's rectangle in the dialog's client coordinates, negative
// coordinates as 0.
host::Rect InDialog(host::WindowHandle window, host::WindowHandle dialog) {
    host::Rect screen;
    host::Rect dialog_screen;
    host::System().GetScreenRect(window, screen);
    host::System().GetScreenRect(dialog, dialog_screen);
    host::Rect rect = host::OffsetRect(screen, -dialog_screen.left, -dialog_screen.top);
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::max(rect.right, 0), std::max(rect.bottom, 0)};
}

}  // namespace

void RegisterDialogTemplate(int resource_id, const host::DialogTemplate* dialog_template) {
    // Registering an id again replaces its entry, so a dialog's constructor may do it for every
    // object.
    Templates()[resource_id] = dialog_template;
}

const host::DialogTemplate* FindDialogTemplate(int resource_id) {
    auto it = Templates().find(resource_id);
    return it == Templates().end() ? nullptr : it->second;
}

void Dialog::OnInit(host::WParam, host::LResult&) {}

void Dialog::OnMessage(unsigned, host::WParam, host::LParam, host::LResult&) {}

void Dialog::OnEnd(int) {}

void Dialog::OnLayout() {}

int Dialog::Run(host::WindowHandle parent) {
    const host::DialogTemplate* dialog_template = FindDialogTemplate(resource_id_);
    if (!dialog_template) return kStatusFailed;
    int value = host::DialogBox(*dialog_template, parent, &Dialog::Procedure, reinterpret_cast<host::LParam>(this));
    // The run is over; a null window_ makes Procedure answer stray messages with 0.
    window_ = nullptr;
    return value == kCommandOk ? kRunAccepted : kRunNotAccepted;
}

void Dialog::EndDialog(int value) {
    // OnEnd comes first, before the host is told to end the dialog.
    OnEnd(value);
    host::EndDialog(window_, value);
}

// Only stores the request. Anchors belong in OnInit, since the layout runs right after it and not
// again during the run.
int Dialog::AddAnchor(host::WindowHandle control, int edges, int left, int top, int right, int bottom) {
    if (!control) return kStatusMissingArgument;
    try {
        anchors_.push_back({control, edges, left, top, right, bottom});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

host::LResult Dialog::Procedure(host::WindowHandle window, unsigned message, host::WParam first,
                                host::LParam second) {
    if (message == host::kWmInitDialog) {
        auto* dialog = reinterpret_cast<Dialog*>(second);
        // Set before OnInit, which needs GetWindow to reach the controls.
        dialog->window_ = window;
        host::LResult result = 1;
        dialog->OnInit(first, result);
        // A dialog whose window cannot be measured keeps its template layout.
        if (!dialog->anchors_.empty()) static_cast<void>(dialog->LayOutAnchors());
        return result;
    }
    auto* dialog = reinterpret_cast<Dialog*>(host::GetDialogParam(window));
    // Messages that arrive before initialisation find no window_ and go no further.
    if (!dialog || !dialog->window_) return 0;
    if (message == host::kWmHotKey) {
        // The Back key reaches the focused control as it would without the
        // override.
        host::SendBackToFocusWindow();
        return 1;
    }
    host::LResult result = 0;
    dialog->OnMessage(message, first, second, result);
    return result;
}

int Dialog::LayOutAnchors() {
    host::Rect dialog_rect;
    host::System().GetScreenRect(window_, dialog_rect);
    host::Rect client{0, 0, dialog_rect.right - dialog_rect.left, dialog_rect.bottom - dialog_rect.top};
    unsigned style = host::System().GetStyle(window_);
    if (style == 0) return kStatusFailed;
    // A scroll bar takes its room from the client area, so right and bottom anchors stop short of
    // it.
    if (style & kWsVScroll) client.right -= host::GetSystemMetrics(host::kMetricVerticalScrollWidth);
    if (style & kWsHScroll) client.bottom -= host::GetSystemMetrics(host::kMetricHorizontalScrollHeight);
    constexpr int kOrder[] = {kAnchorLeft, kAnchorRight, kAnchorTop, kAnchorBottom};
    for (const Anchor& anchor : anchors_) {
        for (int edge : kOrder) {
            if (!(anchor.edges & edge)) continue;
            // Measured anew for each edge because the previous edge may have moved the control.
            // Only the named edge changes, so the control stretches: at 10 to 50 in a client 240
            // wide, left 2 gives 2 to 50, then right 2 gives 2 to 238.
            host::Rect rect = InDialog(anchor.control, window_);
            if (edge == kAnchorLeft) rect.left = anchor.left;
            if (edge == kAnchorRight) rect.right = client.right - anchor.right;
            if (edge == kAnchorTop) rect.top = anchor.top;
            if (edge == kAnchorBottom) rect.bottom = client.bottom - anchor.bottom;
            if (!host::System().SetWindowPos(anchor.control, nullptr, rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top, host::kSwpNoZOrder | host::kSwpNoActivate))
                return kStatusFailed;
        }
    }
    OnLayout();
    return kStatusOk;
}

bool Dialog::InitFullScreen(int title_string, int menu_bar, bool text_entry) {
    UniString title;
    if (title_string && GlobalLanguageTable && GlobalLanguageTable->GetString(title_string, title) && !title.IsEmpty())
        host::System().SetWindowText(window_, title.Text());
    // The menu bar is created only once the dialog has been sized; failure of either step ends the
    // dialog.
    host::WindowHandle bar = host::SizeDialogToWorkArea(window_) ? CreateMenuBarFromResource(window_, menu_bar) : nullptr;
    if (!bar) {
        EndDialog(host::kEndFailed);
        return false;
    }
    (void)LocalizeMenuBar(bar);
    // With the override in place the Back key arrives as kWmHotKey, and Procedure passes it to the
    // focused control.
    if (text_entry) host::OverrideBackKey(window_);
    return true;
}

bool Dialog::HandleCommonCommand(unsigned message, host::WParam first, host::LResult& result) {
    // Only a zero high word counts as a command: 0x00010001 is left to the caller although its low
    // word is 1.
    if (message != host::kWmCommand || (first >> 16) != 0) return false;
    int command = static_cast<int>(first & 0xFFFF);
    if (command == kCommandOk || command == kCommandAccept) {
        // The fields are read before EndDialog, while the controls still hold the user's input.
        ReadFields();
        EndDialog(command);
        return true;
    }
    if (command == kCommandCancel || command == kCommandReject) {
        EndDialog(command);
        result = 1;
        return true;
    }
    return false;
}

}  // namespace velka
