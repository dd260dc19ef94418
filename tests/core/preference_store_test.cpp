/*
 * Exercises the preference store against files below the test's device root. A test usually writes
 * settings text as "velka.ini", has a fresh store bind to it and read it whole, and then queries
 * the getters. Changes go in through the setters and reach the file at a commit or when the store
 * is destroyed, after which the file's text is checked. The fixture holds the store, so tests that
 * open several in a row destroy the old one first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_fault_injection.h"
#include "core/files/folder_table.h"
#include "core/memory/memory_hooks.h"
#include "core/prefs/help_language.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "file_test_support.h"
#include "preference_store_support.h"

namespace velka {
namespace {

TEST_F(PreferenceStoreTest, MissingFileGivesEveryDefaultAndIsCreatedInTheDataFolderOnCommit) {
    PreferenceStore& store = Open(nullptr);
    for (int pref = 0; pref < kIntegerPrefCount; ++pref) {
        int value = 0;
        ASSERT_EQ(store.GetIntegerPref(pref, value), 0);
        EXPECT_EQ(value, kIntegerPrefTable[pref].default_value) << kIntegerPrefTable[pref].key;
    }
    for (int pref = 0; pref < kStringPrefCount; ++pref) {
        UniString value;
        ASSERT_EQ(store.GetStringPref(pref, value), 0);
        EXPECT_EQ(Narrow(value), Utf8(kStringPrefTable[pref].default_text)) << kStringPrefTable[pref].key;
    }
    EXPECT_EQ(Narrow(store.GetSettingsPath()), std::string("\\Storage Card\\Application Data\\Velka\\velka.ini"));
    EXPECT_EQ(Narrow(store.GetHomePage()), Utf8(kProductHomePage));
    EXPECT_EQ(Narrow(store.GetDataFolder()), Utf8(kDefaultDataFolder));
    EXPECT_EQ(Narrow(store.GetHelpFolder()), Utf8(kProductOnlineHelp));
    EXPECT_EQ(Narrow(store.GetDownloadFolder().GetPath()), Utf8(kDefaultDataFolder));
    EXPECT_EQ(Narrow(store.GetOpenFolder().GetPath()), Utf8(kDefaultDataFolder));
    UniString text;
    ASSERT_EQ(store.GetImageFilePref(kPrefFileImage, text), 0);
    EXPECT_EQ(Narrow(text), "file.gif");
    ASSERT_EQ(store.GetStyleFilePref(kPrefMimeHeadersStyleFile, text), 0);
    EXPECT_EQ(Narrow(text), "\\Storage Card\\Application Data\\Velka\\styles\\mimehead.css");
    // Reading must not create the file, although the settings path already names it. This has to
    // be checked before the write and commit below, which do create it.
    EXPECT_FALSE(std::filesystem::exists(Host(std::string(kDataFolder) + "velka.ini")));

    ASSERT_EQ(store.WriteIntegerPref(kPrefOfflineMode, 1), 0);
    ASSERT_EQ(store.CommitFile(), 0);
    std::string written = ReadHostFile(Host(std::string(kDataFolder) + "velka.ini"));
    EXPECT_NE(written.find("[User Prefs]\nOffline Mode=1\n"), std::string::npos) << written;
}

// Every row of every table with a changed value in the file arrives.
TEST_F(PreferenceStoreTest, EveryKeyOfTheFileOverridesItsDefault) {
    std::string content = kHeader;
    // Starts a section anew for each row, so the same header recurs many times in the file and
    // later occurrences must be read as well as the first.
    auto section = [&](const char* name) { content += std::string("\n[") + name + "]\n"; };
    for (int pref = 0; pref < kIntegerPrefCount; ++pref) {
        const IntegerPrefRow& row = kIntegerPrefTable[pref];
        section(row.section);
        // Adding 1000 plus the row number makes the value differ from the row's own default, so a
        // row that was not read is noticed. A row 3 with default 50 would be written as 1053.
        content += std::string(row.key) + "=" + std::to_string(row.default_value + 1000 + pref) + "\n";
    }
    for (int pref = 0; pref < kStringPrefCount; ++pref) {
        const StringPrefRow& row = kStringPrefTable[pref];
        section(row.section);
        content += std::string(row.key) + "=text \xC3\xA9 " + std::to_string(pref) + "\n";
    }
    section("User Prefs");
    for (int index = 0; index < kImageFilePrefCount; ++index)
        content += std::string(kImageFilePrefTable[index].key) + "=image" + std::to_string(index) + ".png\n";
    for (int index = 0; index < kStyleFilePrefCount; ++index)
        content += std::string(kStyleFilePrefTable[index].key) + "=\\css\\" + std::to_string(index) + ".css\n";
    content += "Home URL=  http://home.test/  \n";
    PreferenceStore& store = Open(content.c_str());

    for (int pref = 0; pref < kIntegerPrefCount; ++pref) {
        int value = 0;
        ASSERT_EQ(store.GetIntegerPref(pref, value), 0);
        EXPECT_EQ(value, kIntegerPrefTable[pref].default_value + 1000 + pref) << kIntegerPrefTable[pref].key;
    }
    for (int pref = 0; pref < kStringPrefCount; ++pref)
        EXPECT_EQ(Utf8(store.GetStringPrefText(pref)), "text \xC3\xA9 " + std::to_string(pref));
    UniString text;
    for (int index = 0; index < kImageFilePrefCount; ++index) {
        ASSERT_EQ(store.GetImageFilePref(index, text), 0);
        EXPECT_EQ(Narrow(text), "image" + std::to_string(index) + ".png");
    }
    for (int index = 0; index < kStyleFilePrefCount; ++index) {
        ASSERT_EQ(store.GetStyleFilePref(index, text), 0);
        EXPECT_EQ(Narrow(text), "\\css\\" + std::to_string(index) + ".css");
    }
    EXPECT_EQ(Narrow(store.GetHomePage()), "http://home.test/");
}

TEST_F(PreferenceStoreTest, IntegerTextsAndSectionsAreReadAsTheTableSays) {
    PreferenceStore& store = Open(
        "[User Prefs]\nMaximum Font Size=0x10\nMinimum Font Size=abc\nScroll Step=010\n"
        "[Cache]\nCache Docs=5\n[Extensions]\nTurbo Mode=1\n");
    // The number's base follows its prefix: 0x10 is hexadecimal 16 and 010 is octal 8. Text that
    // is no number gives 0, not the row's default, so "abc" makes the minimum font size 0 instead
    // of 6.
    EXPECT_EQ(Int(kPrefMaximumFontSize), 16);
    EXPECT_EQ(Int(kPrefMinimumFontSize), 0);
    EXPECT_EQ(Int(kPrefScrollStep), 8);
    // The two "Cache Docs" rows are independent; a key under another
    // section is not found.
    EXPECT_EQ(Int(kPrefCacheCacheDocs), 5);
    EXPECT_EQ(Int(kPrefDiskCacheCacheDocs), 1);
    EXPECT_EQ(Int(kPrefTurboMode), 0);
    (void)store;
}

TEST_F(PreferenceStoreTest, RowsOutsideTheTablesAreRefusedAndChangeNothing) {
    PreferenceStore& store = Open(nullptr);
    int value = 77;
    for (int pref : {-1, static_cast<int>(kIntegerPrefCount)}) {
        EXPECT_EQ(store.GetIntegerPref(pref, value), kStatusOutOfRange);
        EXPECT_EQ(store.WriteIntegerPref(pref, 5), kStatusOutOfRange);
    }
    EXPECT_EQ(value, 77);
    UniString text;
    ASSERT_EQ(text.SetText(u"kept"), 0);
    EXPECT_EQ(store.GetStringPref(kStringPrefCount, text), kStatusOutOfRange);
    EXPECT_EQ(store.GetStringPref(-1, text), kStatusOutOfRange);
    EXPECT_EQ(store.GetImageFilePref(kImageFilePrefCount, text), kStatusOutOfRange);
    EXPECT_EQ(store.GetStyleFilePref(kStyleFilePrefCount, text), kStatusOutOfRange);
    EXPECT_EQ(Narrow(text), "kept");
    // The commit succeeds with nothing to write: had a refused write been taken up, the file would
    // now exist in the data folder.
    ASSERT_EQ(store.CommitFile(), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(std::string(kDataFolder) + "velka.ini")));
}

TEST_F(PreferenceStoreTest, DamagedFilesGiveDefaultsForWhatIsLost) {
    // The expected numbers tell what a damaged line costs. A header without its closing bracket
    // still opens the section, so Scroll Step is 3. A key with an empty or non-numeric value
    // counts as present and gives 0. A key that is not read at all leaves the default, 50 for
    // Scroll Step and 1 for Cache Figs.
    struct Case {
        std::string content;
        int scroll_step;
        int cache_figs;
    } cases[] = {
        {std::string("\x00\xFF\xFE garbage \x01\x02\n[User\n=\n==\n[]\nScroll Step\n", 40), 50, 1},
        // A newer version than the program knows is not read.
        {"Velka Preferences version 9.0\n[User Prefs]\nScroll Step=3\n", 50, 1},
        {std::string(kHeader) + "[User Prefs\nScroll Step=3\n[Cache]\nCache Figs=0\n", 3, 0},
        {std::string(kHeader) + "[Cache]\nCache Figs=x\n[User Prefs]\nScroll Step=", 0, 0},
        // No row is brought into a range when read.
        {std::string(kHeader) + "[Cache]\nCache Figs=-7\n[User Prefs]\nScroll Step=2147483647\n", 2147483647, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Destroyed before Open writes the next file: Open replaces the store only after writing,
        // so an old store saving at its end could overwrite the new content.
        store_.reset();
        Open(c.content.c_str());
        EXPECT_EQ(Int(kPrefMaximumFontSize), 10000);
        EXPECT_EQ(Int(kPrefScrollStep), c.scroll_step);
        EXPECT_EQ(Int(kPrefCacheCacheFigs), c.cache_figs);
    }
}

TEST_F(PreferenceStoreTest, WritesReachTheFileAndACleanExitRecordsRun) {
    Open((std::string(kHeader) + "[State]\nRun=1\n[User Prefs]\nOffline Mode=0\nUnknown Key=kept\n").c_str());
    EXPECT_EQ(Int(kPrefStateRun), 1);
    ASSERT_EQ(store_->WriteIntegerPref(kPrefOfflineMode, 1), 0);
    EXPECT_EQ(Int(kPrefOfflineMode), 1);
    // No commit is called: destroying the store is what saves here. It records Run as 0 in place
    // of the 1 read from the file, and a key the tables do not know is carried over.
    store_.reset();
    std::string written = ReadHostFile(Host("velka.ini"));
    EXPECT_NE(written.find("Run=0"), std::string::npos) << written;
    EXPECT_NE(written.find("Offline Mode=1"), std::string::npos) << written;
    EXPECT_NE(written.find("Unknown Key=kept"), std::string::npos) << written;

    // Read back: the written values arrive.
    Open(nullptr);
    EXPECT_EQ(Int(kPrefOfflineMode), 1);
    EXPECT_EQ(Int(kPrefStateRun), 0);
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeWrittenLeavesTheOldContentWhole) {
    std::string content = std::string(kHeader) + "[User Prefs]\nScroll Step=7\n";
    Open(content.c_str());
    ASSERT_EQ(store_->WriteIntegerPref(kPrefScrollStep, 9), 0);
    SetFileFaultHook([](FileStep step) { return step == FileStep::kWrite ? FileFault::kFail : FileFault::kNone; });
    EXPECT_LT(store_->CommitFile(), 0);
    // Destroyed while the hook still fails writes, since the store may try to save its pending 9
    // at its end and would then change the file whose old text is compared below.
    store_.reset();
    SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadHostFile(Host("velka.ini")), content);
}

TEST_F(PreferenceStoreTest, TheSettingsFileIsTakenFromTheDataFolderWhenNotFoundAsNamed) {
    MakeFile(std::string(kDataFolder) + "velka.ini", std::string(kHeader) + "[User Prefs]\nScroll Step=11\n");
    Open(nullptr);
    EXPECT_EQ(Narrow(store_->GetSettingsPath()), "\\Storage Card\\Application Data\\Velka\\velka.ini");
    EXPECT_EQ(Int(kPrefScrollStep), 11);

    // A file of another name is made from the data folder's "velka.ini".
    store_.reset();
    DiskFile file;
    file.SetPath(u"other.ini");
    store_ = std::make_unique<PreferenceStore>();
    store_->OpenFile(file);
    store_->ReadAll(u"", u"");
    // The store is bound to the new name, while the value 11 comes from the data folder's
    // "velka.ini", as the test made no "other.ini".
    EXPECT_EQ(Narrow(store_->GetSettingsPath()), "\\Storage Card\\Application Data\\Velka\\other.ini");
    EXPECT_EQ(Int(kPrefScrollStep), 11);
}

TEST_F(PreferenceStoreTest, TrustedProtocolsKeepUsableEntriesOnly) {
    // An entry needs a name and two numbers; the application after them is optional. So irc, the
    // nameless line and gopher are dropped, and mailto and news take places 0 and 1. The first
    // number adds 1 to the flags and the second adds 2: "1 , 0" gives 1 and "0,1" gives 2. Commas
    // after the second belong to the application text.
    std::string content = std::string(kHeader) + "[Trusted Protocols]\n"
                          "mailto= 1 , 0 , mail.exe, --new\n"
                          "news=0,1\n"
                          "irc=1\n"
                          "=1,1,x\n"
                          "gopher=\n";
    // Forty more usable entries overrun the limit of 32. After mailto and news 30 places are left,
    // so p0 lands at 2 and p29 at 31, and p30 to p39 are dropped.
    for (int i = 0; i < 40; ++i) content += "p" + std::to_string(i) + "=1,1\n";
    Open(content.c_str());
    ASSERT_EQ(store_->GetTrustedProtocolCount(), 32);
    const TrustedProtocol& mail = store_->GetTrustedProtocol(0);
    EXPECT_EQ(Narrow(mail.protocol), "mailto");
    EXPECT_EQ(Narrow(mail.application), "mail.exe, --new");
    EXPECT_EQ(mail.flags, 1);
    const TrustedProtocol& news = store_->GetTrustedProtocol(1);
    EXPECT_EQ(Narrow(news.protocol), "news");
    EXPECT_EQ(Narrow(news.application), "");
    EXPECT_EQ(news.flags, 2);
    EXPECT_EQ(Narrow(store_->GetTrustedProtocol(2).protocol), "p0");
    EXPECT_EQ(Narrow(store_->GetTrustedProtocol(31).protocol), "p29");
}

TEST_F(PreferenceStoreTest, FileTypesAreEnumeratedWithTildesAsEqualSigns) {
    Open((std::string(kHeader) + "[File Types]\ntext/x-a~b=1,,\nimage/png=2\n[File Types Extension]\npng=viewer\n")
             .c_str());
    UniString key, value;
    // True starts the walk at the first entry and false goes on from the last one returned. The
    // end gives 0, also when asked again, until true starts over.
    ASSERT_EQ(store_->NextFileType(key, value, true), 1);
    // An equal sign in the file would end the key, so a type holding one is written with a tilde
    // and turned back on reading.
    EXPECT_EQ(Narrow(key), "text/x-a=b");
    EXPECT_EQ(Narrow(value), "1,,");
    ASSERT_EQ(store_->NextFileType(key, value, false), 1);
    EXPECT_EQ(Narrow(key), "image/png");
    EXPECT_EQ(store_->NextFileType(key, value, false), 0);
    EXPECT_EQ(store_->NextFileType(key, value, false), 0);
    ASSERT_EQ(store_->NextFileType(key, value, true), 1);
    EXPECT_EQ(Narrow(key), "text/x-a=b");
    EXPECT_EQ(store_->NextFileTypeExtension(u"png", value), 1);
    EXPECT_EQ(Narrow(value), "viewer");
    EXPECT_EQ(store_->NextFileTypeExtension(u"gif", value), 0);
}

TEST_F(PreferenceStoreTest, BrowserStyleFilesAndTheUpgradeFlag) {
    // A missing key and an empty one differ: the first gives browser.css in the styles folder, the
    // second an empty path. For the upgrade flag the whole text counts, so "true" sets it and
    // "TRUEX" does not.
    struct Case {
        const char* lines;
        const char* browser_css;
        int upgrade;
    } cases[] = {
        {"", "\\Storage Card\\Application Data\\Velka\\styles\\browser.css", 0},
        {"[User Prefs]\nBrowser CSS File=\n[INSTALL]\nUPGRADE=true\n", "", 1},
        {"[User Prefs]\nBrowser CSS File=\\my.css\n[INSTALL]\nUPGRADE=TRUEX\n", "\\my.css", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        store_.reset();
        Open((std::string(kHeader) + c.lines).c_str());
        std::string path = Utf8(store_->GetBrowserStyleFile(kPrefBrowserCss).GetPath());
        EXPECT_EQ(path, c.browser_css);
        EXPECT_EQ(store_->GetUpgradeFlag(), c.upgrade);
    }
    // Asked of the last case's store, whose file sets neither of these: one defaults to no file,
    // the other to a file in the data folder itself, not in its styles folder.
    EXPECT_EQ(Utf8(store_->GetBrowserStyleFile(kPrefLocalCss).GetPath()), "");
    EXPECT_EQ(Utf8(store_->GetBrowserStyleFile(kPrefSsrCss).GetPath()),
              "\\Storage Card\\Application Data\\Velka\\hhd.ssr");
}

TEST_F(PreferenceStoreTest, OpenAndSaveDirectoriesRememberTheFolderPart) {
    Open(nullptr);
    // One store serves all the cases, so their order matters. The first three hold no usable
    // folder (empty, root only, not starting with a backslash) and must leave the default in place
    // while still returning 0. The last is cut after its final backslash and replaces the default.
    struct Case {
        const char16_t* path;
        int status;
        const char* folder;
    } cases[] = {
        {u"", 0, "\\Storage Card\\Application Data\\Velka\\"},
        {u"\\file.txt", 0, "\\Storage Card\\Application Data\\Velka\\"},
        {u"x\\file.txt", 0, "\\Storage Card\\Application Data\\Velka\\"},
        {u"\\My Documents\\sub\\file.txt", 0, "\\My Documents\\sub\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store_->SetOpenDirectory(c.path), c.status);
        EXPECT_EQ(Narrow(store_->GetOpenFolder().GetPath()), c.folder);
    }
    ASSERT_EQ(store_->SetSaveDirectory(u"\\Save\\a.htm"), 0);
    EXPECT_EQ(Narrow(store_->GetSaveFolder().GetPath()), "\\Save\\");
    ASSERT_EQ(store_->CommitFile(), 0);
    std::string written = ReadHostFile(Host(std::string(kDataFolder) + "velka.ini"));
    EXPECT_NE(written.find("[Saved Settings]\nOpen Dir=\\My Documents\\sub\nSave Dir=\\Save\n"), std::string::npos)
        << written;
}

TEST_F(PreferenceStoreTest, DataFolderFallsBackWhenTheConfiguredOneCannotBeMade) {
    // A file standing where a folder is wanted makes creating \blocker\Data fail. The choices are
    // taken in order: the configured folder, the fallback passed to the reading, then the default
    // folder.
    MakeFile("blocker", "a file, not a folder");
    struct Case {
        const char* lines;
        const char16_t* fallback;
        const char* data_folder;
    } cases[] = {
        {"[User Prefs]\nVelka Directory=\\Mine\\Data\n", u"", "\\Mine\\Data"},
        {"[User Prefs]\nVelka Directory=\\blocker\\Data\n", u"\\Fallback", "\\Fallback"},
        {"[User Prefs]\nVelka Directory=\\blocker\\Data\n", u"", "\\Storage Card\\Application Data\\Velka\\"},
        {"[User Prefs]\nVelka Directory=\n", u"", "\\Storage Card\\Application Data\\Velka\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        store_.reset();
        Open((std::string(kHeader) + c.lines).c_str(), u"", c.fallback);
        EXPECT_EQ(Narrow(store_->GetDataFolder()), c.data_folder);
        std::string expected_folder = c.data_folder;
        // The store returns a configured folder as it was written, while the folder table's path
        // ends in a backslash; the default already has one.
        if (expected_folder.back() != '\\') expected_folder += '\\';
        EXPECT_EQ(Narrow(GetFolder(kFolderData)->GetPath()), expected_folder);
    }
    EXPECT_TRUE(std::filesystem::is_directory(Host("Mine/Data")));
    EXPECT_FALSE(std::filesystem::exists(Host("blocker/Data")));
}

TEST_F(PreferenceStoreTest, HelpFolderFollowsTheSettingAndTheProgramFolder) {
    Open("[User Prefs]\nHelp Directory=\\Help\\Files\n", u"\\Program");
    EXPECT_EQ(Narrow(store_->GetHelpFolder()), "\\Help\\Files");
    EXPECT_EQ(Narrow(store_->GetProgramFolder()), "\\Program");
    EXPECT_EQ(Narrow(GetFolder(kFolderHelp)->GetPath()), "\\Help\\Files\\");

    // Without the setting a rebuild replaces the online address by the
    // program folder's help folder.
    store_.reset();
    // Open with null leaves an existing file alone, so the first one has to go or its Help
    // Directory would be read again. The store is destroyed before that, as its closing might
    // write the file anew.
    std::filesystem::remove(Host("velka.ini"));
    Open(nullptr, u"\\Program\\");
    EXPECT_EQ(Narrow(store_->GetHelpFolder()), Utf8(kProductOnlineHelp));
    EXPECT_EQ(store_->RebuildHelpDirectory(), 0);
    EXPECT_EQ(Narrow(store_->GetHelpFolder()), "\\Program\\help");
}

TEST_F(PreferenceStoreTest, LanguageFileSettingIsWrittenOrRemoved) {
    Open((std::string(kHeader) + "[User Prefs]\nLanguage File=\\lang\\de.lng\n").c_str());
    EXPECT_EQ(store_->GetLanguageFile(), nullptr);
    DiskFile file;
    file.SetPath(u"\\lang\\fr.lng");
    ASSERT_GE(store_->SetLanguageFile(&file), 0);
    ASSERT_NE(store_->GetLanguageFile(), nullptr);
    EXPECT_EQ(Utf8(store_->GetLanguageFile()->GetPath()), "\\lang\\fr.lng");
    ASSERT_EQ(store_->CommitFile(), 0);
    EXPECT_NE(ReadHostFile(Host("velka.ini")).find("Language File=\\lang\\fr.lng"), std::string::npos);
    // Null goes back to the default, which the file expresses by having no such key at all rather
    // than an empty value.
    EXPECT_EQ(store_->SetLanguageFile(nullptr), 1);
    EXPECT_EQ(store_->IsLanguageFileDefault(), 1);
    ASSERT_EQ(store_->CommitFile(), 0);
    EXPECT_EQ(ReadHostFile(Host("velka.ini")).find("Language File"), std::string::npos);
}

TEST_F(PreferenceStoreTest, TheMemoryManagerReadsTheCachePreferencesOfTheStore) {
    // Before a store is opened the figure preference answers 1. The file sets 0 so that the two
    // sources can be told apart, and the 1 returns once the store is destroyed.
    EXPECT_EQ(ReadCachePreference(CachePreference::kCacheFigs), 1);
    Open("[User Prefs]\nAutomatic RAM Cache=1\n[Cache]\nCache Docs=1\nCache Figs=0\n");
    EXPECT_EQ(ReadCachePreference(CachePreference::kAutomaticRamCache), 1);
    EXPECT_EQ(ReadCachePreference(CachePreference::kCacheDocs), 1);
    EXPECT_EQ(ReadCachePreference(CachePreference::kCacheFigs), 0);
    store_.reset();
    EXPECT_EQ(ReadCachePreference(CachePreference::kCacheFigs), 1);
}

TEST_F(PreferenceStoreTest, RunningOutOfMemoryWhileReadingThrowsAndLeaksNothing) {
    MakeFile("velka.ini", std::string(kHeader) + "[User Prefs]\nScroll Step=3\n[Trusted Protocols]\na=1,1,x\n");
    ExpectReadingFailsOnlyForWantOfMemory();
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

TEST_F(PreferenceStoreTest, HelpLanguageSubFolderIsTheWholeNameOrItsLanguageCode) {
    // Which folders exist decides the cases: "de-AT" has none, is cut to "de" and found; "pt_BR"
    // is found whole; "sr@latin" and "fr-FR" have neither form. "en" gives 0 even though its
    // folder is there. Where the result is 0 the help path stays as it was.
    std::filesystem::create_directories(Host("Help/de"));
    std::filesystem::create_directories(Host("Help/pt_BR"));
    std::filesystem::create_directories(Host("Help/en"));
    struct Case {
        const char16_t* language;
        int taken;
        const char* folder;
    } cases[] = {
        {u"de-AT", 1, "\\Help\\de"},     {u"de", 1, "\\Help\\de"},         {u"pt_BR", 1, "\\Help\\pt_BR"},
        {u"sr@latin", 0, "\\Help"},      {u"en", 0, "\\Help"},             {u"", 0, "\\Help"},
        {u"fr-FR", 0, "\\Help"},
    };
    for (const Case& c : cases) {
        UniString help;
        ASSERT_EQ(help.SetText(u"\\Help"), 0);
        EXPECT_EQ(ChooseHelpLanguageFolder(help, c.language), c.taken) << Utf8(c.language);
        EXPECT_EQ(Narrow(help), c.folder) << Utf8(c.language);
    }
    // The cut never reaches into the help folder's own path.
    std::filesystem::create_directories(Host("My-Help/x"));
    UniString help;
    ASSERT_EQ(help.SetText(u"\\My-Help"), 0);
    // A cut searched backwards through a joined path "\My-Help\fr" would stop at the hyphen of the
    // folder name and leave "\My". The language itself has no hyphen, so nothing may be cut.
    EXPECT_EQ(ChooseHelpLanguageFolder(help, u"fr"), 0);
    EXPECT_EQ(Narrow(help), "\\My-Help");
}

}  // namespace
}  // namespace velka
