#pragma once

#include <memory>

#include "platform/dialogs/dialog.h"
#include "platform/host/font_face.h"
#include "platform/host/list_view.h"

namespace velka {

class CoreWindow;

// Title, address, encoding, MIME type, size and security of a window's
// current page, in a list drawn with a title font, a label font and a
// value font. No row can be selected.
class PageInfoDialog : public Dialog {
public:
    explicit PageInfoDialog(CoreWindow* window);

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;
    void OnLayout() override;

private:
    static host::LResult ListProcedure(host::WindowHandle window, unsigned message, host::WParam first,
                                       host::LParam second);
    // The answer to a drawing notice of the list.
    host::LResult CustomDraw(const host::NmCustomDraw& draw);

    CoreWindow* core_window_;
    std::unique_ptr<host::FontFace> title_font_;
    std::unique_ptr<host::FontFace> label_font_;
    std::unique_ptr<host::FontFace> value_font_;
    host::WindowHandle list_ = nullptr;
    host::WindowProcedure list_procedure_ = nullptr;
};

}  // namespace velka
