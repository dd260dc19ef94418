#pragma once

#include <memory>
#include <string>

#include "core/text/uni_string.h"
#include "platform/bookmarks/bookmark_list_view.h"
#include "platform/dialogs/dialog.h"

namespace velka {

class BookmarkFolder;
class BookmarkItem;

// Shows the bookmark tree one folder at a time and lets the user open a
// bookmark, walk into folders, and create, edit and delete bookmarks and
// folders. After Run answered 3 the caller opens the chosen address when it
// is not empty.
class ManageBookmarksDialog : public Dialog {
public:
    ManageBookmarksDialog();

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;

    const UniString& ChosenAddress() const { return chosen_address_; }
    BookmarkListView* ListView() const { return list_view_.get(); }

private:
    // The bookmark folder whose contents the list shows.
    BookmarkFolder* ShownFolder() const;
    // Runs the bookmark dialog for a new bookmark or folder and appends it.
    void CreateItem(bool folder);
    void EditSelected();
    void DeleteSelected();
    // Makes the entry of the folder again, or the nearest entry above the
    // shown level, and shows what is left.
    void ShowAgain(BookmarkItem* changed_folder);

    std::unique_ptr<BookmarkListView> list_view_;
    UniString chosen_address_;
    std::u16string delete_bookmark_caption_;
    std::u16string delete_bookmark_question_;
    std::u16string delete_folder_caption_;
    std::u16string delete_folder_question_;
};

}  // namespace velka
