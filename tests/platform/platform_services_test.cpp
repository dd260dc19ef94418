/*
 * Runs the clipboard, library loader, language tables and factory against the simulated host, then
 * reads preferences that choose a language file and a help folder. Tests write their input with
 * MakeFile and open it again by device path. The code page, the character table store, the module
 * strings and the platform factory are process-wide, so a test that changes one has to put it
 * back. The preference tests also need the factory and the language table hook in place before a
 * settings file is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/language/language_table.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/settings/settings_file.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "encodings/tables/char_table_store.h"
#include "platform/host/system_metrics.h"
#include "platform/host/clipboard.h"
#include "platform/host/utf16.h"
#include "platform/host_platform_factory.h"
#include "platform/startup/startup_settings.h"
#include "platform/system/clipboard.h"
#include "platform/system/library_loader.h"
#include "platform/system/module_strings.h"
#include "platform/system/resource_language_table.h"
#include "tests/clib/device_root_fixture.h"
#include "uni_text_strings.h"

namespace velka {
namespace {

// A settings file of the language-file format over a device file.
SettingsFile* LanguageFile(const char16_t* path) {
    // The caller gets a released pointer. The tests hand it straight to LoadFile or
    // CreateLanguageTable and do not delete it themselves.
    DiskFile file;
    file.SetPath(path);
    auto settings = std::make_unique<SettingsFile>(1);
    settings->Init();
    settings->SetFile(&file);
    return settings.release();
}

using PlatformServicesTest = DeviceRootTest;

TEST_F(PlatformServicesTest, ClipboardTextGoesBothWays) {
    // A western device's code page, whatever the locale of the run.
    host::SetAnsiCodePage(1252);
    // The code page's conversion tables.
    AbstractCharTableStore* saved_store = GlobalCharTableStore();
    CharTableStore* tables = nullptr;
    ASSERT_EQ(CharTableStore::Create(tables, VELKA_BINARY_DIR "/chartables.bin"), 0);
    SetGlobalCharTableStore(tables);
    // Runs on every way out, including the return of a failed ASSERT. The clipboard is declared
    // later and so is destroyed first, while these tables are still installed.
    struct Restore {
        AbstractCharTableStore* saved;
        ~Restore() {
            delete GlobalCharTableStore();
            SetGlobalCharTableStore(saved);
        }
    } restore{saved_store};
    Clipboard clipboard;
    EXPECT_GE(clipboard.GetHtmlFormat(), 0xC000u);
    // Windows gives registered formats ids from 0xC000 up. Names are matched without regard to
    // case, so registering a known one again returns the same id.
    EXPECT_EQ(clipboard.GetHtmlFormat(), host::RegisterClipboardFormat(u"html format"));
    ASSERT_TRUE(host::OpenClipboard());
    host::EmptyClipboard();
    host::CloseClipboard();
    EXPECT_FALSE(clipboard.HasText());
    UniString out;
    // GetText returns 0 with no text too and leaves its argument alone. The earlier value shows
    // that; the status cannot.
    ASSERT_EQ(out.SetText(u"kept"), 0);
    EXPECT_EQ(clipboard.GetText(out), 0);
    EXPECT_EQ(Utf8Of(out), "kept");

    // U+00E9 has a byte in code page 1252 and U+4E2D has none, so the full text can come back only
    // through the wide form.
    EXPECT_EQ(clipboard.SetText(u"caf\u00E9 \u4E2D"), 0);
    EXPECT_TRUE(clipboard.HasText());
    ASSERT_EQ(clipboard.GetText(out), 0);
    EXPECT_EQ(out.CompareText(u"caf\u00E9 \u4E2D"), 0);
    // The 8-bit form is in the device code page.
    ASSERT_TRUE(host::OpenClipboard());
    std::string narrow;
    ASSERT_TRUE(host::GetClipboardData(host::kClipboardText, narrow));
    host::CloseClipboard();
    // Just the first five bytes are compared: c, a, f, E9 and the space. What follows stands for
    // U+4E2D, which the code page cannot express.
    EXPECT_EQ(narrow.substr(0, 5), "caf\xE9 ");

    // Only 8-bit text: converted from the code page.
    ASSERT_TRUE(host::OpenClipboard());
    host::EmptyClipboard();
    // Length 7 covers five characters, the written zero and the literal's own terminator. The text
    // read back must end at the first zero.
    host::SetClipboardData(host::kClipboardText, std::string("na\xEFve\0", 7));
    host::CloseClipboard();
    ASSERT_EQ(clipboard.GetText(out), 0);
    EXPECT_EQ(out.CompareText(u"na\u00EFve"), 0);

    // An open clipboard refuses a second owner: nothing is put.
    ASSERT_TRUE(host::OpenClipboard());
    // The status is 0 even though nothing was stored, so only reading the old text back shows the
    // refusal.
    EXPECT_EQ(clipboard.SetText(u"other"), 0);
    host::CloseClipboard();
    ASSERT_EQ(clipboard.GetText(out), 0);
    EXPECT_EQ(out.CompareText(u"na\u00EFve"), 0);
    host::SetAnsiCodePage(0);
}

TEST_F(PlatformServicesTest, LibraryLoaderLoadsNothingWithoutACurrentDirectory) {
    LibraryLoader loader;
    // The device's C library has no current directory to come back to.
    EXPECT_EQ(loader.Load(u"\\libs\\plugin.so"), -1);
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.GetSymbol("anything"), nullptr);
    EXPECT_EQ(loader.GetSymbolW(u"anything"), nullptr);
    // Unloading after a failed load still succeeds, so a caller need not ask IsLoaded first.
    EXPECT_EQ(loader.Unload(), 0);
}

TEST_F(PlatformServicesTest, ResourceLanguageTableFallsBackToTheModuleStrings) {
    // Id 100 is also in the file, which must win; 7 is only here; 50000 is registered yet must not
    // be found; 8 is in neither place.
    static const ModuleString kStrings[] = {{7, u"Resource seven"}, {100, u"Resource hundred"}, {50000, u"Too high"}};
    AddModuleStrings(kStrings, 3);
    MakeFile("lang.lng", "[Info]\nLanguage=xx\n[Translation]\n100=From file\n");
    ResourceLanguageTable table;
    table.LoadFile(LanguageFile(u"\\lang.lng"));
    UniString text;
    // The result is the length of the text, 9 for "From file" and 14 for "Resource seven"; 0 means
    // no string.
    EXPECT_EQ(table.GetString(100, text), 9);
    EXPECT_EQ(Utf8Of(text), "From file");
    EXPECT_EQ(table.GetString(7, text), 14);
    EXPECT_EQ(Utf8Of(text), "Resource seven");
    EXPECT_EQ(table.GetString(50000, text), 0);
    EXPECT_EQ(table.GetString(8, text), 0);
    // The checks above are EXPECT, so this removal is reached even after a failure. Id 7 then
    // gives 0, which shows that the table looks the strings up at each call and keeps no copy.
    RemoveModuleStrings(kStrings);
    EXPECT_EQ(table.GetString(7, text), 0);
}

TEST_F(PlatformServicesTest, FactoryMakesTheServicesOfThisHost) {
    HostPlatformFactory factory;
    Clipboard* clipboard = nullptr;
    ASSERT_EQ(factory.CreateClipboard(clipboard), 0);
    delete clipboard;
    LibraryLoader* loader = nullptr;
    ASSERT_EQ(factory.CreateLibraryLoader(loader), 0);
    delete loader;

    MakeFile("lang.lng", "[Info]\nLanguage=de\n[Translation]\n5=Funf\n");
    LanguageTable* table = nullptr;
    factory.CreateLanguageTable(table, LanguageFile(u"\\lang.lng"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::u16string(table->GetLanguage()), u"de");
    delete table;
    // A file that cannot be loaded: the status is thrown, no table is left.
    int thrown = 0;
    try {
        factory.CreateLanguageTable(table, LanguageFile(u"\\missing.lng"));
    } catch (int status) {
        thrown = status;
    }
    // The variable starts at 0, so this also fails when nothing is thrown.
    EXPECT_LT(thrown, 0);
    // The pointer still held the table deleted above, so null means the factory cleared it before
    // throwing.
    EXPECT_EQ(table, nullptr);

    // Without "chartables.bin" on the device the module's folder is used;
    // a missing file still gives a store.
    CharTableStore* store = nullptr;
    ASSERT_GE(factory.CreateCharTableStore(store), 0);
    ASSERT_NE(store, nullptr);
    delete store;
}

// Installs the globals that reading preferences depends on and takes them out again. The factory
// is a member here, so the global pointer must be put back and never deleted.
class LanguagePreferencesTest : public DeviceRootTest {
protected:
    void SetUp() override {
        DeviceRootTest::SetUp();
        CreateFolderTable();
        saved_factory_ = GlobalPlatformFactory;
        GlobalPlatformFactory = &factory_;
        GetPreferenceHooks().make_language_table = MakePlatformLanguageTable;
        saved_store_ = GlobalCharTableStore();
    }
    void TearDown() override {
        // The preference store goes before the language table, the factory and the folder table.
        store_.reset();
        delete GlobalLanguageTable;
        GlobalLanguageTable = nullptr;
        // Deletes the store only if a test caused a new one to be installed; an unchanged pointer
        // belongs to whoever set it earlier.
        if (GlobalCharTableStore() != saved_store_) {
            delete GlobalCharTableStore();
            SetGlobalCharTableStore(saved_store_);
        }
        GlobalPlatformFactory = saved_factory_;
        GetPreferenceHooks().make_language_table = nullptr;
        DestroyFolderTable();
        DeviceRootTest::TearDown();
    }
    // Overwrites the settings file on each call. The new store is built before the assignment
    // destroys the old one, so a test that opens twice resets the old store first.
    void Open(const std::string& settings, const char16_t* program = u"") {
        MakeFile("velka.ini", settings);
        DiskFile file;
        file.SetPath(u"velka.ini");
        store_ = std::make_unique<PreferenceStore>();
        store_->OpenFile(file);
        store_->ReadAll(program, u"");
    }

    HostPlatformFactory factory_;
    PlatformFactory* saved_factory_ = nullptr;
    AbstractCharTableStore* saved_store_ = nullptr;
    std::unique_ptr<PreferenceStore> store_;
};

constexpr char kEnglish[] = "Storage Card/Application Data/Velka/english.lng";

TEST_F(LanguagePreferencesTest, StandardOrAbsentLanguageFileLoadsEnglish) {
    MakeFile(kEnglish, "[Info]\nLanguage=en\n[Translation]\n1=One\n");
    MakeFile("de.lng", "[Info]\nLanguage=de\n[Translation]\n1=Eins\n");
    // Three ways to end up with English: no setting, the standard marker, and a path where no file
    // exists.
    for (const char* settings : {"", "[User Prefs]\nLanguage File=<standard>\n",
                                 "[User Prefs]\nLanguage File=\\nowhere.lng\n"}) {
        SCOPED_TRACE(settings);
        store_.reset();
        Open(settings);
        ASSERT_NE(GlobalLanguageTable, nullptr);
        EXPECT_EQ(std::u16string(GlobalLanguageTable->GetLanguage()), u"en");
        EXPECT_NE(GlobalCharTableStore(), nullptr);
    }
    store_.reset();
    // A file that exists is taken, and its table replaces the English one left by the loop.
    Open("[User Prefs]\nLanguage File=\\de.lng\n");
    EXPECT_EQ(std::u16string(GlobalLanguageTable->GetLanguage()), u"de");
}

TEST_F(LanguagePreferencesTest, HelpFolderTakesTheLanguageSubFolder) {
    MakeFile("de-AT.lng", "[Info]\nLanguage=de-AT\n[Translation]\n1=Eins\n");
    // Only the "de" folder is made, none for "de-AT", so the full code "de-AT" has to be shortened
    // to "de" to give the path expected below.
    std::filesystem::create_directories(Host("Program/help/de"));
    Open("[User Prefs]\nLanguage File=\\de-AT.lng\n", u"\\Program");
    // At start-up an absent "Help Directory" leaves the online help; the
    // rebuild after a language change takes the program's help folder.
    EXPECT_EQ(Utf8Of(store_->GetHelpFolder()), Utf8Of(UniText(u"%s", kProductOnlineHelp)));
    EXPECT_EQ(store_->RebuildHelpDirectory(), 1);
    EXPECT_EQ(Utf8Of(store_->GetHelpFolder()), "\\Program\\help\\de");
}

}  // namespace
}  // namespace velka
