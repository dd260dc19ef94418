/*
 * Loads the bookmark tree from its text file and saves it back. The manager is itself the root
 * folder: LoadFile adds items below it, and Save writes its children but not the manager. Loading
 * classifies each trimmed line and applies key lines to the item begun last. Saving builds the
 * whole text in memory, writes it to a new file and then swaps that into place. The two share
 * damaged_: LoadFile sets it, and Save then moves the current file aside before the swap.
 * Destroying the manager saves it too.
 */
#include "platform/bookmarks/bookmark_manager.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "core/files/folder_table.h"
#include "core/files/replace_file_safely.h"
#include "core/status.h"
#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_file_reader.h"
#include "platform/bookmarks/bookmark_file_writer.h"
#include "platform/host/utf16.h"

namespace velka {

namespace {

enum class LineKind { kFolder, kBookmark, kEndOfFolder, kId, kName, kCreated, kUrl, kDescription, kShortName, kOther };

// The key text of an item line includes the first of the two equals signs that the writer puts
// there.
struct KeyPrefix {
    const char16_t* text;
    LineKind kind;
};

// Tested in order: the first prefix a line begins with gives its kind.
constexpr KeyPrefix kPrefixes[] = {
    {u"#FOLDER", LineKind::kFolder}, {u"#URL", LineKind::kBookmark},         {u"ID=", LineKind::kId},
    {u"NAME=", LineKind::kName},     {u"CREATED=", LineKind::kCreated},      {u"URL=", LineKind::kUrl},
    {u"DESCRIPTION=", LineKind::kDescription}, {u"SHORT NAME=", LineKind::kShortName},
};

std::u16string_view Trim(std::u16string_view text) {
    auto white = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; };
    while (!text.empty() && white(text.front())) text.remove_prefix(1);
    while (!text.empty() && white(text.back())) text.remove_suffix(1);
    return text;
}

// Expects a trimmed line. "NAME==Example" gives kName with the value "=Example". The value is left
// untouched for "-" and for lines of no known kind.
LineKind Classify(std::u16string_view line, std::u16string_view& value) {
    if (line == u"-") return LineKind::kEndOfFolder;
    for (const KeyPrefix& prefix : kPrefixes) {
        std::u16string_view key = prefix.text;
        if (line.substr(0, key.size()) != key) continue;
        value = line.substr(key.size());
        return prefix.kind;
    }
    return LineKind::kOther;
}

// A decimal number with leading white space and a sign; what follows the
// digits is ignored; 0 without digits.
long long ParseNumber(std::u16string_view text) {
    // strtoll needs a terminated text, which a view doesn't promise, hence the copy. Numbers out
    // of range come back as the nearest limit of long long.
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F) break;
        ascii += static_cast<char>(c);
    }
    return std::strtoll(ascii.c_str(), nullptr, 10);
}

}  // namespace

// The children still exist at this point; the base class's destructor deletes them afterwards. A
// failed save can't be reported from here.
BookmarkManager::~BookmarkManager() {
    (void)Save();
}

std::u16string BookmarkManager::Folder() const {
    // A folder set on the manager wins over the data folder. An empty result means there is no
    // place to load from or save to. Callers append file names directly, without adding a
    // separator.
    if (!folder_.empty()) return folder_;
    const velka::Folder* data = GetFolder(kFolderData);
    return data && data->IsSet() ? std::u16string(data->GetPath().Text()) : std::u16string();
}

int BookmarkManager::Load() {
    std::u16string folder = Folder();
    if (folder.empty()) return kStatusOk;
    DiskFile probe;
    probe.SetPath((folder + kBookmarksFileName).c_str());
    // If only the old file is there, as after a replacement that stopped halfway, it is loaded
    // instead. With neither file the load still succeeds and adds nothing.
    const char16_t* name = probe.Exists() ? kBookmarksFileName : kOldBookmarksFileName;
    // ReadLine throws its status as an int, and growing strings can throw bad_alloc. Both become
    // return values here; items read before that stay in the tree.
    try {
        return LoadFile((folder + name).c_str());
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int BookmarkManager::LoadFile(const char16_t* path) {
    BookmarkFileReader reader;
    if (!reader.Open(path)) return kStatusOk;
    int result = kStatusOk;
    // New items go into folder, while key lines change current. "#FOLDER", "#URL", "-", "#URL"
    // puts the first bookmark into the new folder and the second beside that folder.
    BookmarkFolder* folder = this;
    BookmarkItem* current = nullptr;
    UniString line;
    while (reader.ReadLine(line)) {
        std::u16string_view text = Trim(line.Text() ? std::u16string_view(line.Text()) : std::u16string_view());
        std::u16string_view value;
        LineKind kind = Classify(text, value);
        switch (kind) {
            case LineKind::kFolder:
            case LineKind::kBookmark: {
                BookmarkItem* item = kind == LineKind::kFolder ? static_cast<BookmarkItem*>(new (std::nothrow) BookmarkFolder())
                                                               : new (std::nothrow) Bookmark();
                if (!item) return kStatusOutOfMemory;
                int status = folder->AddChild(item);
                if (status < 0) {
                    // Until AddChild succeeds no folder owns the item, so it has to be freed here.
                    delete item;
                    return status;
                }
                current = item;
                if (kind == LineKind::kFolder) folder = static_cast<BookmarkFolder*>(item);
                continue;
            }
            case LineKind::kEndOfFolder:
                // A surplus "-" at the top level finds no parent and leaves the folder as it is.
                // Key lines after a "-" are skipped until the next item begins.
                if (folder->Parent()) folder = folder->Parent();
                current = nullptr;
                continue;
            // Ids in the file are not taken over: an item keeps the number it got when it was
            // made. The header lines end up in kOther.
            case LineKind::kId:
            case LineKind::kOther:
                continue;
            default:
                break;
        }
        // A key line: its value without the key, one leading "=" and white
        // space. A key without a value marks the file damaged; the line is
        // skipped so that what follows is still read.
        value = Trim(value);
        if (value.empty()) {
            damaged_ = true;
            result = kStatusFailed;
            continue;
        }
        // Only one "=" is removed, so a name that itself begins with "=" survives a save and a
        // load. "NAME==" gets this far and sets an empty name, whereas "NAME=" was counted as
        // damage above.
        if (value.front() == u'=') value = Trim(value.substr(1));
        if (!current) continue;
        // The setters take terminated text, and the view may end before its line does.
        std::u16string owned(value);
        int status = kStatusOk;
        switch (kind) {
            case LineKind::kName: status = current->SetName(owned.c_str()); break;
            case LineKind::kCreated: current->SetCreationTime(ParseNumber(value)); break;
            case LineKind::kUrl:
                // A folder's setters for these three keys answer with a failure, which would end
                // the load, so such lines are passed over.
                if (!current->IsFolder()) status = current->SetUrl(owned.c_str());
                break;
            case LineKind::kDescription:
                if (!current->IsFolder()) status = current->SetDescription(owned.c_str());
                break;
            case LineKind::kShortName:
                if (!current->IsFolder()) status = current->SetShortName(owned.c_str());
                break;
            default: break;
        }
        if (status < 0) return status;
    }
    return result;
}

// The old file of a save that was interrupted after the new file took its
// place; it would stop the next replacement.
void RemoveStaleOldFile(const std::u16string& folder) {
    DiskFile file;
    file.SetPath((folder + kBookmarksFileName).c_str());
    DiskFile old;
    old.SetPath((folder + kOldBookmarksFileName).c_str());
    // Without a current file the old one may be the only copy left, and Load falls back to it, so
    // it is kept.
    if (file.Exists() && old.Exists()) (void)old.Delete();
}

void BookmarkManager::KeepDamagedFile(const std::u16string& folder) {
    DiskFile damaged;
    damaged.SetPath((folder + kDamagedBookmarksFileName).c_str());
    if (damaged.Exists()) (void)damaged.Delete();
    DiskFile file;
    file.SetPath((folder + kBookmarksFileName).c_str());
    // The flag stays set when the renaming fails, so the next save tries again.
    if (file.Exists() && file.Rename(kDamagedBookmarksFileName)) damaged_ = false;
}

int BookmarkManager::Save() {
    std::u16string folder = Folder();
    if (folder.empty()) return kStatusFailed;
    try {
        // No file is touched until the whole text exists, so an item that fails to be written
        // leaves the files on disk as they were.
        BookmarkFileWriter writer;
        for (int i = 0; i < GetChildCount(); ++i) {
            int status = writer.WriteItem(GetChild(i));
            if (status < 0) return status;
        }
        std::string bytes = host::ToUtf8(writer.GetText());
        {
            DiskFile file;
            file.SetPath((folder + kNewBookmarksFileName).c_str());
            if (file.Open(kFileKindData, kFileModeWrite, 0, 0) < 0) return kStatusFailed;
            bool written = bytes.empty() || file.Write(bytes.data(), static_cast<int>(bytes.size()));
            // Flush stands first so that it runs even after a failed write, and Close below runs
            // in either case. A failure deletes the new file and leaves the current one alone.
            written = file.Flush() && written && !file.HasWriteFailed();
            if (!file.Close() || !written) {
                file.Delete();
                return kStatusFailed;
            }
        }
        // Must come before the replacement, which would otherwise put the new text in the place of
        // the damaged file.
        if (damaged_) KeepDamagedFile(folder);
        RemoveStaleOldFile(folder);
        return ReplaceFileSafely(folder.c_str(), kBookmarksFileName, kNewBookmarksFileName, kOldBookmarksFileName) < 0
                   ? kStatusFailed
                   : kStatusOk;
    } catch (int) {
        return kStatusFailed;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

void CreateBookmarkManager() {
    if (GlobalBookmarkManager) return;
    // The load's status is dropped, so a damaged or unreadable file still leaves a usable manager
    // with whatever was read.
    if (!(GlobalBookmarkManager = new (std::nothrow) BookmarkManager())) ThrowStatus(kStatusOutOfMemory);
    (void)GlobalBookmarkManager->Load();
}

void DestroyBookmarkManager() {
    // Deleting runs the destructor and with it a last save. Clearing the pointer lets
    // CreateBookmarkManager make a new manager later.
    delete GlobalBookmarkManager;
    GlobalBookmarkManager = nullptr;
}

}  // namespace velka
