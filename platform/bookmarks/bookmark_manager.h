#pragma once

#include <string>

#include "platform/bookmarks/bookmark_folder.h"

namespace velka {

// The root of the bookmark tree: a folder without name or parent, filled
// from the bookmarks file "velka6.adr" of the data folder and written back
// when it is destroyed.
//
// Saving is safe: the tree goes into "velka6.new", which replaces the file
// only once it is written whole. A file that was damaged when it was read
// is kept as "velka6.bad" by the first save, so nothing the reader could
// not take is lost.
class BookmarkManager : public BookmarkFolder {
public:
    BookmarkManager() = default;
    // Saves (the status is not looked at), then the folder deletes the tree.
    ~BookmarkManager() override;

    // Reads the file into the tree: 0; -1 when a key line had no value
    // (that line is skipped and the rest is read); -2 when out of memory;
    // the status of a failed append. What was read stays in the tree. A
    // missing file gives an empty tree and 0; when only the kept old file
    // of an interrupted save is there, it is read.
    [[nodiscard]] int Load();
    // Writes the tree to the file: 0, or -1 when it cannot be written (the
    // file stays as it was), -3 for a null child.
    [[nodiscard]] int Save();

    // The folder the file lies in, ending in a backslash; by default the
    // data folder.
    void SetFolder(const std::u16string& folder) { folder_ = folder; }
    std::u16string Folder() const;

private:
    [[nodiscard]] int LoadFile(const char16_t* path);
    // Keeps a damaged file under the name of damaged files.
    void KeepDamagedFile(const std::u16string& folder);

    std::u16string folder_;
    bool damaged_ = false;
};

inline constexpr char16_t kBookmarksFileName[] = u"velka6.adr";
inline constexpr char16_t kNewBookmarksFileName[] = u"velka6.new";
inline constexpr char16_t kOldBookmarksFileName[] = u"velka6.old";
inline constexpr char16_t kDamagedBookmarksFileName[] = u"velka6.bad";

// The one bookmark tree of the process, from the settings stage of start-up
// to the shut-down.
inline BookmarkManager* GlobalBookmarkManager = nullptr;

// Makes the bookmark tree and fills it from the file; a failed read keeps
// what was read. Throws -2 when out of memory.
void CreateBookmarkManager();
// Saves and deletes the tree; nothing without one.
void DestroyBookmarkManager();

}  // namespace velka
