#pragma once

#include <memory>
#include <string>

#include "platform/bookmarks/bookmark_list_view.h"
#include "platform/dialogs/dialog.h"
#include "platform/host/font_face.h"

namespace velka {

// The address field above a list of the bookmarks and visited pages. After
// Run answered 3 the caller opens the address.
class GoToDialog : public Dialog {
public:
    GoToDialog();

    // The field starts with "http://www." in the field's bold font.
    void Prepare();

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;

    const std::u16string& Address() const { return address_; }
    BookmarkListView* ListView() const { return list_view_.get(); }

private:
    static host::LResult ListProcedure(host::WindowHandle window, unsigned message, host::WParam first,
                                       host::LParam second);
    // The focus goes to the address field with the caret after its text.
    void FocusAddressField();
    void Open();

    std::unique_ptr<BookmarkListView> list_view_;
    std::u16string address_;
    std::unique_ptr<host::FontFace> field_font_;
    host::WindowHandle field_ = nullptr;
    host::WindowProcedure list_procedure_ = nullptr;
};

}  // namespace velka
