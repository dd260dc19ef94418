/*
 * Exercises single Folder objects first and then the shared folder table, whose entries are
 * compared as text through PathOf. The folder cases need no table. The table case creates it, sets
 * it up from one preferences object that it edits between calls, and destroys it at the end, so
 * its later expectations build on the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "core/status.h"

namespace velka {
namespace {

// Dereferences what GetFolder returns without a null test, so it may be called only while the
// table exists. An entry without a path reads as "(unset)".
std::u16string PathOf(int id) {
    const Folder* folder = GetFolder(id);
    return folder->IsSet() ? folder->GetPath().Text() : u"(unset)";
}

TEST(Folder, SetPathEndsInOneBackslash) {
    Folder folder;
    EXPECT_FALSE(folder.IsSet());
    folder.SetPath(u"\\a\\b");
    EXPECT_EQ(std::u16string(folder.GetPath().Text()), u"\\a\\b\\");
    folder.SetPath(u"\\a\\b\\");
    EXPECT_EQ(std::u16string(folder.GetPath().Text()), u"\\a\\b\\");
    // An empty path still counts as a path: it becomes a lone backslash and the folder is set.
    folder.SetPath(u"");
    EXPECT_EQ(std::u16string(folder.GetPath().Text()), u"\\");
    EXPECT_TRUE(folder.IsSet());
}

TEST(Folder, SubfoldersGoOnlyOnSetFoldersAndHoldNoBackslash) {
    Folder unset;
    // Appending to an unset folder is ignored rather than reported by a throw.
    unset.AppendSubfolder(u"x");
    EXPECT_FALSE(unset.IsSet());
    Folder folder;
    folder.SetPath(u"\\data");
    folder.AppendSubfolder(u"cache4");
    EXPECT_EQ(std::u16string(folder.GetPath().Text()), u"\\data\\cache4\\");
    try {
        folder.AppendSubfolder(u"a\\b");
        ADD_FAILURE() << "a name with a backslash was appended";
    } catch (int status) {
        EXPECT_EQ(status, kStatusFailed);
    }
    Folder copy;
    copy.Assign(folder);
    // This also shows that the refused append left the source folder's path unchanged.
    EXPECT_EQ(std::u16string(copy.GetPath().Text()), u"\\data\\cache4\\");
}

TEST(FolderTable, DefaultsAndPreferences) {
    CreateFolderTable();
    EXPECT_EQ(PathOf(kFolderDefaultData), kDefaultDataFolder);
    EXPECT_EQ(PathOf(kFolderData), kDefaultDataFolder);
    EXPECT_EQ(PathOf(kFolderStyles), u"(unset)");

    // The open folder never gets a path. A pointer to an unset folder is accepted and gives an
    // unset entry, whereas a null pointer is refused further down.
    Folder save, open, download;
    save.SetPath(u"\\My Documents");
    download.SetPath(u"\\Downloads\\");
    FolderTablePreferences preferences;
    preferences.data_folder = u"\\Data";
    preferences.download_folder = &download;
    preferences.language_files_folder = u"";
    preferences.save_folder = &save;
    preferences.open_folder = &open;
    SetupFolderTable(preferences);
    EXPECT_EQ(PathOf(kFolderData), u"\\Data\\");
    EXPECT_EQ(PathOf(kFolderData2), u"\\Data\\");
    EXPECT_EQ(PathOf(kFolderStyles), u"\\Data\\styles\\");
    EXPECT_EQ(PathOf(kFolderKeyboard), u"\\Data\\keyboard\\");
    EXPECT_EQ(PathOf(kFolderSessions), u"\\Data\\sessions\\");
    // No cache folder is set yet, so the cache lies in cache4 below the default data folder, not
    // below \Data. Once cache_folder is set, that path is used as it stands, without cache4.
    EXPECT_EQ(PathOf(kFolderCache), std::u16string(kDefaultDataFolder) + u"cache4\\");
    EXPECT_EQ(PathOf(kFolderDefaults), std::u16string(kDefaultDataFolder) + u"defaults\\");
    EXPECT_EQ(PathOf(kFolderDownload), u"\\Downloads\\");
    EXPECT_EQ(PathOf(kFolderSave), u"\\My Documents\\");
    EXPECT_EQ(PathOf(kFolderSave2), u"\\My Documents\\");
    EXPECT_EQ(PathOf(kFolderOpen), u"(unset)");
    EXPECT_EQ(PathOf(kFolderLanguageFiles), u"\\Data\\");
    EXPECT_EQ(PathOf(kFolderHelp), u"(unset)");
    EXPECT_EQ(PathOf(0), u"(unset)");

    preferences.read_folder = u"\\Program";
    preferences.cache_folder = u"\\Cache";
    SetupFolderTable(preferences);
    EXPECT_EQ(PathOf(kFolderSkin), u"\\Program\\skin\\");
    EXPECT_EQ(PathOf(kFolderSessions), u"\\Data\\sessions\\");
    EXPECT_EQ(PathOf(kFolderCache), u"\\Cache\\");

    preferences.open_folder = nullptr;
    try {
        SetupFolderTable(preferences);
        ADD_FAILURE() << "no open folder was accepted";
    } catch (int status) {
        EXPECT_EQ(status, kStatusFailed);
    }
    DestroyFolderTable();
    EXPECT_EQ(GetFolder(kFolderData), nullptr);
}

}  // namespace
}  // namespace velka
