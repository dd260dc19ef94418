#pragma once

#include <vector>

#include "platform/host/dialog_box.h"
#include "platform/host/dialog_end_values.h"
#include "platform/host/host_types.h"
#include "platform/windows/menu_commands_list.h"

namespace velka {

// Edges a control can be anchored to.
inline constexpr int kAnchorLeft = 1;
inline constexpr int kAnchorTop = 2;
inline constexpr int kAnchorRight = 4;
inline constexpr int kAnchorBottom = 8;

// What Dialog::Run answers for a dialog that ran.
inline constexpr int kRunNotAccepted = 2;
inline constexpr int kRunAccepted = 3;

// The program's dialog templates by resource id; a dialog's own code
// registers its template. The template must live as long as the program.
void RegisterDialogTemplate(int resource_id, const host::DialogTemplate* dialog_template);
const host::DialogTemplate* FindDialogTemplate(int resource_id);

// Base of the modal dialogs: runs the template of its resource id, routes
// the dialog's messages to its virtual methods, hands the Back key to the
// focused control and keeps anchored controls glued to the dialog's edges.
// Main thread only; one run at a time.
class Dialog {
public:
    explicit Dialog(int resource_id) : resource_id_(resource_id) {}
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // The initialisation; `result` (1) is what the procedure answers.
    virtual void OnInit(host::WParam first, host::LResult& result);
    // Any other message; `result` (0) is what the procedure answers.
    virtual void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result);
    virtual void OnEnd(int value);
    virtual void OnLayout();

    // kRunAccepted when the dialog ended with OK, kRunNotAccepted otherwise,
    // -1 without its template.
    [[nodiscard]] int Run(host::WindowHandle parent);
    void EndDialog(int value);
    // 0, -3 for a null control, -2 when out of memory.
    [[nodiscard]] int AddAnchor(host::WindowHandle control, int edges, int left, int top, int right, int bottom);

    host::WindowHandle GetWindow() const { return window_; }
    int ResourceId() const { return resource_id_; }

protected:
    // The common shape of the program's dialogs: a title from the language
    // string (when not empty), full screen, the menu bar of the resource
    // with language texts, and for dialogs with text entry the Back key
    // handed to the dialog. False (the dialog then ends with -1) when the
    // dialog or its menu bar cannot be set up.
    bool InitFullScreen(int title_string, int menu_bar, bool text_entry);
    // The common commands: kCommandOk and kCommandAccept read the fields
    // and accept, kCommandCancel and kCommandReject cancel; true when the
    // message was one of them.
    bool HandleCommonCommand(unsigned message, host::WParam first, host::LResult& result);
    // Reads the controls into the dialog's fields before accepting.
    virtual void ReadFields() {}

private:
    struct Anchor {
        host::WindowHandle control;
        int edges;
        int left;
        int top;
        int right;
        int bottom;
    };

    static host::LResult Procedure(host::WindowHandle window, unsigned message, host::WParam first,
                                   host::LParam second);
    // -1 when the dialog or a control cannot be measured or moved.
    [[nodiscard]] int LayOutAnchors();

    int resource_id_;
    host::WindowHandle window_ = nullptr;
    std::vector<Anchor> anchors_;
};

}  // namespace velka
