#pragma once

#include <string>

#include "platform/bookmarks/bookmark_tree_walker.h"
#include "platform/dialogs/dialog.h"

namespace velka {

class BookmarkFolder;

// Edits one bookmark (name, address and the folder it goes in) or the name
// of one folder. After Run answered 3 the caller reads the name, the address
// and the chosen folder.
class BookmarkPropertiesDialog : public Dialog {
public:
    // The folder to preselect; null selects the root.
    explicit BookmarkPropertiesDialog(BookmarkFolder* folder);

    // Bookmark mode with these texts.
    void SetBookmark(const char16_t* name, const char16_t* address);
    // Folder mode shows only the name.
    void SetFolder(const char16_t* name, bool folder_mode);

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;
    void OnLayout() override;

    const std::u16string& GetName() const { return name_; }
    const std::u16string& Address() const { return address_; }
    BookmarkFolder* ChosenFolder() const { return chosen_folder_; }

protected:
    void ReadFields() override;

private:
    bool folder_mode_ = false;
    std::u16string name_;
    std::u16string address_;
    BookmarkTreeWalker walker_;
    BookmarkFolder* chosen_folder_;
};

}  // namespace velka
