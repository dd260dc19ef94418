// Choosing the disk-cache folder: the answers of SetCacheFolder, folders made
// parents first, folders that cannot be made, the start-up fallback, and the
// hook the preferences reach it through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/memory/memory_hooks.h"
#include "core/prefs/preference_hooks.h"
#include "load_test_support.h"

namespace velka::testing {
namespace {

namespace fs = std::filesystem;

class CacheFolderTest : public LoadTest {
protected:
    std::string Host(const std::string& device_path) const {
        std::string path = device_path;
        for (char& c : path)
            if (c == '\\') c = '/';
        return root_ + path;
    }
    std::string Folder() const { return Narrow(manager_->CacheFolder()); }
    // The test's own folder seen through the device's read-only host folder.
    std::u16string ReadOnlyFolder() const {
        std::u16string path = u"\\Host";
        for (char c : root_) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
        return path;
    }
    static std::string Narrow(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }
};

TEST_F(CacheFolderTest, AnswersForEachKindOfFolder) {
    fs::create_directories(Host("\\empty"));
    fs::create_directories(Host("\\full"));
    std::ofstream(Host("\\full\\old.txt")) << "x";
    struct Case {
        std::u16string path;
        bool accept_non_empty;
        int answer;
        std::string folder_after;
    };
    const Case cases[] = {
        {u"", true, UrlManager::kCacheFolderUnusable, ""},
        {u"\\" + std::u16string(1019, u'a'), true, UrlManager::kCacheFolderUnusable, ""},
        {u"\\made\\deeper\\cache", false, UrlManager::kCacheFolderCreated, "\\made\\deeper\\cache"},
        {u"\\made\\deeper\\cache\\", false, UrlManager::kCacheFolderSet, "\\made\\deeper\\cache"},
        {u"\\full", false, UrlManager::kCacheFolderNotEmpty, "\\made\\deeper\\cache"},
        {u"\\empty", false, UrlManager::kCacheFolderSet, "\\empty"},
        {u"\\full", true, UrlManager::kCacheFolderSet, "\\full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()).substr(0, 40));
        EXPECT_EQ(manager_->SetCacheFolder(c.path.c_str(), c.accept_non_empty), c.answer);
        EXPECT_EQ(Folder(), c.folder_after);
    }
    EXPECT_TRUE(fs::is_directory(Host("\\made\\deeper\\cache")));
    // A taken folder keeps what it holds.
    EXPECT_TRUE(fs::exists(Host("\\full\\old.txt")));
}

TEST_F(CacheFolderTest, AFolderThatCannotBeMadeIsUnusable) {
    std::ofstream(Host("\\plain.txt")) << "x";
    // The read-only host folder exists but takes no files, whoever runs.
    const std::u16string read_only = ReadOnlyFolder();
    for (const char16_t* path :
         {u"\\plain.txt\\cache", u"\\Host\\velka-no-such-folder\\cache", u"\\plain.txt", read_only.c_str()}) {
        EXPECT_EQ(manager_->SetCacheFolder(path, true), UrlManager::kCacheFolderUnusable);
        EXPECT_EQ(Folder(), "");
    }
    EXPECT_TRUE(fs::is_regular_file(Host("\\plain.txt")));
    EXPECT_FALSE(fs::exists("/velka-no-such-folder"));
}

TEST_F(CacheFolderTest, StartUpFallsBackToTheSystemsTemporaryFolder) {
    // An unusable folder (a name too long, a file in the folder's place, a
    // read-only folder) leaves the cache in the folder of a temporary name
    // made in the device root: the root, where its files then lie; the
    // reserved temporary file does not stay behind.
    std::ofstream(Host("\\plain.txt")) << "x";
    const std::u16string too_long = u"\\" + std::u16string(300, u'y');
    for (const std::u16string& unusable : {too_long, std::u16string(u"\\plain.txt"), ReadOnlyFolder()}) {
        SCOPED_TRACE(std::string(unusable.begin(), unusable.end()).substr(0, 40));
        EXPECT_EQ(manager_->AdoptCacheFolder(unusable.c_str()), 0);
        EXPECT_EQ(Folder(), "\\");
        const std::u16string name = manager_->NewCacheFileName(u"htm");
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(manager_->MakeCachePath(name.c_str()), u"\\" + name);
        EXPECT_TRUE(fs::is_regular_file(root_ + "/" + Narrow(name.c_str()))) << "the cache file lies in the root";
    }
    for (const auto& entry : fs::directory_iterator(root_))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_TRUE(fs::is_regular_file(Host("\\plain.txt")));
    EXPECT_EQ(manager_->AdoptCacheFolder(u"\\cache4"), 0);
    EXPECT_EQ(Folder(), "\\cache4");
}

TEST_F(CacheFolderTest, ThePreferencesAndMemoryTrimmingReachTheProgramsManager) {
    ASSERT_EQ(GlobalUrlManager, manager_);
    ASSERT_NE(GetPreferenceHooks().set_cache_folder, nullptr);
    EXPECT_EQ(GetPreferenceHooks().set_cache_folder(u"\\prefs", 1), UrlManager::kCacheFolderCreated);
    EXPECT_EQ(Folder(), "\\prefs");
    EXPECT_NE(GetMemoryHooks().url_empty_cache, nullptr);
    EXPECT_NE(GetMemoryHooks().url_trim_cache, nullptr);
    delete manager_;
    manager_ = nullptr;
    EXPECT_EQ(GetPreferenceHooks().set_cache_folder, nullptr);
    EXPECT_EQ(GetMemoryHooks().url_empty_cache, nullptr);
}

// A file goes by its full path or by its name in a folder, with or without
// the folder's closing backslash; a missing file, no name and a path longer
// than the device allows answer -1.
TEST_F(CacheFolderTest, FilesAreDeletedByPathOrByNameInAFolder) {
    fs::create_directories(Host("\\box"));
    for (const char* name : {"\\box\\one", "\\box\\two", "\\box\\three"}) std::ofstream(Host(name)) << "x";
    struct Case {
        const char16_t* name;
        const char16_t* folder;
        int answer;
    };
    const std::u16string long_name(1017, u'n');
    const Case cases[] = {
        {u"\\box\\one", nullptr, 0},   {u"two", u"\\box", 0},        {u"three", u"\\box\\", 0},
        {u"two", u"\\box", -1},          {u"", u"\\box", -1},          {nullptr, u"\\box", -1},
        {long_name.c_str(), u"\\box", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? Narrow(c.name).substr(0, 20) : "(null)");
        EXPECT_EQ(DeleteFileInFolder(c.name, c.folder), c.answer);
    }
    EXPECT_TRUE(fs::is_empty(Host("\\box")));
}

}  // namespace
}  // namespace velka::testing
