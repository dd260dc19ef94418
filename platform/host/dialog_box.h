#pragma once

#include <functional>
#include <string>

#include "platform/host/host_types.h"

namespace host {

// The dialog manager: modal dialogs built from templates, with static,
// button, edit and list-box controls as child windows that have window
// procedures of their own (so that they can be subclassed).
//
// Sizes and positions in a template are dialog units: a quarter of the
// dialog font's average character width across, an eighth of its height
// down. The modal loop takes Tab (Shift+Tab back) to the next control that
// is a tab stop, Enter to the focused button or the default button (OK
// when there is none), and Back (Escape) to Cancel, or, when the dialog
// overrides the Back key, to the dialog as WM_HOTKEY. Without a display a
// dialog that has nothing left to do is answered by the dialog answerer,
// else by the configured input steps (while a text field has the keyboard) and
// menu commands, else cancelled, so headless runs never hang.

inline constexpr unsigned kWmInitDialog = 0x0110;

inline constexpr char16_t kDialogClass[] = u"Dialog";
inline constexpr char16_t kStaticClass[] = u"static";
inline constexpr char16_t kButtonClass[] = u"button";
inline constexpr char16_t kEditClass[] = u"edit";
inline constexpr char16_t kListBoxClass[] = u"listbox";

// Control styles.
inline constexpr unsigned kBsDefPushButton = 0x0001;
inline constexpr unsigned kEsPassword = 0x0020;
inline constexpr unsigned kSsCenter = 0x0001;

// List-box messages: add a string (lParam: const char16_t*), select (wParam
// index), the selection (-1 for none), the count, the text of an item
// (wParam index, lParam: std::u16string* to fill), empty the list.
inline constexpr unsigned kLbAddString = 0x0180;
inline constexpr unsigned kLbResetContent = 0x0184;
inline constexpr unsigned kLbSetCurSel = 0x0186;
inline constexpr unsigned kLbGetCurSel = 0x0188;
inline constexpr unsigned kLbGetText = 0x0189;
inline constexpr unsigned kLbGetCount = 0x018B;
// Selects the first item after wparam (-1: from the start) that begins with
// the text (lParam: const char16_t*), without regard to case: its index, or
// -1. Item data: wparam index, lParam the value.
inline constexpr unsigned kLbSelectString = 0x018C;
inline constexpr unsigned kLbGetItemData = 0x0199;
inline constexpr unsigned kLbSetItemData = 0x019A;
// List-box style: the items are kept sorted without regard to case.
inline constexpr unsigned kLbsSort = 0x0002;

struct DialogItem {
    const char16_t* class_name;
    const char16_t* text;
    int id;
    int x;
    int y;
    int width;
    int height;
    unsigned style;  // kWsTabStop and the class's own bits
};

struct DialogTemplate {
    const char16_t* title;
    int width;   // dialog units
    int height;
    const DialogItem* items;
    int count;
};

// Answers 1 when it handled the message; 0 hands it to the dialog's default
// handling. WM_INITDIALOG answers nonzero to let the first tab stop take the
// focus.
using DialogProcedure = LResult (*)(WindowHandle dialog, unsigned message, WParam wparam, LParam lparam);

// Runs the dialog modally over the parent (disabled meanwhile) and answers
// the value given to EndDialog; -1 when the dialog could not be made.
// `unanswered` gives the answer of a dialog that waits without a display
// when no answerer is set (default: Cancel).
int DialogBox(const DialogTemplate& dialog_template, WindowHandle parent, DialogProcedure procedure, LParam param,
              const std::function<int()>& unanswered = nullptr);
bool EndDialog(WindowHandle dialog, int value);
// The parameter given to DialogBox (the dialog window's user data is the
// dialog manager's own).
LParam GetDialogParam(WindowHandle dialog);
WindowHandle GetDlgItem(WindowHandle dialog, int id);
int GetDlgCtrlId(WindowHandle control);
bool SetDlgItemText(WindowHandle dialog, int id, const char16_t* text);
std::u16string GetDlgItemText(WindowHandle dialog, int id);
// The dialog fills the work area (the device's full-screen dialogs).
bool SizeDialogToWorkArea(WindowHandle dialog);
// The Back key then reaches the dialog as WM_HOTKEY instead of cancelling.
void OverrideBackKey(WindowHandle dialog);
// The Back key as the focused control would have it: a backspace in an
// edit field.
void SendBackToFocusWindow();
// What the dialog procedure answers for the message it is handling, when it
// handles it (the dialog's message result; 0 unless set).
void SetDialogMessageResult(WindowHandle dialog, LResult result);
// Pixels of dialog units in the dialog font.
Point DialogUnitsToPixels(int x, int y);

// Who answers dialogs that wait without a display: called with the dialog
// when its loop has nothing left to do; answers the end value, or 0 after
// giving the dialog input to handle. An empty function cancels them.
using DialogAnswerer = std::function<int(WindowHandle dialog)>;
void SetDialogAnswerer(DialogAnswerer answerer);
// Called after each message a modal loop of the dialog manager handles, so
// that the program's own queue keeps moving.
void SetModalLoopHook(void (*hook)());
// Whether a modal dialog's loop is running: the messages handled meanwhile
// (timers among them) come from inside it, while the code that showed the
// dialog (a page's script, say) waits for its answer.
[[nodiscard]] bool IsModalLoopRunning();

}  // namespace host
