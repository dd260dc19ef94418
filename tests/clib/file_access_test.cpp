/*
 * Runs the C-library file calls against real files below the fixture's device root and checks both
 * their answers and what lies on disk afterwards. Device paths go through a mapping that turns
 * separators, resolves dots, matches letter case and recognises the host folder; opening,
 * renaming, linking, searching and temporary names are tested on top of it. Files are set up
 * through the host's own paths, so the starting state does not depend on the calls under test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "device_root_fixture.h"
#include "platform/clib/debug_output.h"
#include "platform/clib/directory_search.h"
#include "platform/clib/file_access.h"
#include "platform/clib/path_normalizer.h"
#include "platform/clib/temp_file_name.h"
#include "platform/host/utf16.h"

namespace velka::clib {
namespace {

std::vector<std::string> GlobalDebugLines;
void CollectDebugText(const char* text) {
    GlobalDebugLines.push_back(text);
}

// A file that cannot be opened also reads as an empty string, so an empty result alone does not
// show that the file exists.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using FileAccessTest = DeviceRootTest;

TEST(PathNormalizer, TurnsSlashesAndCutsLongPaths) {
    char16_t out[kMaxPath];
    NormalizePath(u"/Storage Card/a\\b/c.txt", out, kMaxPath);
    EXPECT_EQ(std::u16string(out), u"\\Storage Card\\a\\b\\c.txt");
    std::u16string long_path(300, u'x');
    NormalizePath(long_path.c_str(), out, kMaxPath);
    // Of the 300 letters 259 stay, followed by the terminator.
    EXPECT_EQ(std::u16string(out).size(), 259u);
    // A buffer of one has room for the terminator alone; the z shows that it really gets written.
    char16_t small[1] = {u'z'};
    NormalizePath(u"abc", small, 1);
    EXPECT_EQ(small[0], 0);
}

TEST_F(FileAccessTest, AccessTellsReadOnlyFilesApart) {
    MakeFile("ro.txt");
    std::filesystem::permissions(Host("ro.txt"), std::filesystem::perms::owner_read);
    GlobalDebugLines.clear();
    SetDebugOutputHook(CollectDebugText);
    // The modes are those of POSIX access: 0 asks for existence, 4 for reading, 2 for writing, and
    // 6 for both, which fails here because writing does.
    EXPECT_EQ(uni_access(u"\\ro.txt", 4), 0);
    EXPECT_EQ(uni_access(u"\\ro.txt", 0), 0);
    EXPECT_EQ(uni_access(u"\\ro.txt", 2), -1);
    EXPECT_EQ(uni_access(u"\\ro.txt", 6), -1);
    EXPECT_EQ(uni_access(u"\\ro.txt", 1), -1);
    EXPECT_EQ(access("/ro.txt", 4), 0);
    EXPECT_EQ(uni_access(u"\\missing.txt", 0), -1);
    EXPECT_EQ(errno, ENOENT);
    SetDebugOutputHook(nullptr);
    // Seven calls were made with the hook set, and just one of them reports itself.
    ASSERT_EQ(GlobalDebugLines.size(), 1u);
    EXPECT_EQ(GlobalDebugLines[0], "uni_access() not properly implemented.\n");
}

TEST_F(FileAccessTest, NamesMatchExactlyFirstThenWithoutCase) {
    MakeFile("Data/Velka.INI", "upper");
    MakeFile("Data/exact.txt", "lower");
    // Two names that differ only in case need a host file system that tells case apart; with both
    // present, the exact spelling has to win.
    MakeFile("Data/EXACT.txt", "upper");
    // Neither the folder nor the file is spelled as on disk, so this open succeeds only through
    // the search without case.
    std::FILE* stream = uni_fopen(u"/data/velka.ini", u"rb");
    ASSERT_NE(stream, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 5u);
    EXPECT_STREQ(buffer, "upper");
    std::fclose(stream);
    EXPECT_EQ(MapDevicePath(u"\\Data\\exact.txt"), Host("Data/exact.txt").string());
    EXPECT_EQ(MapDevicePath(u"\\Data\\EXACT.txt"), Host("Data/EXACT.txt").string());
    // A name that does not exist keeps its spelling below the matched folder.
    EXPECT_EQ(MapDevicePath(u"\\DATA\\New.txt"), Host("Data/New.txt").string());
}

TEST_F(FileAccessTest, PathsNeverLeaveTheDeviceRoot) {
    // A ".." at the root has nothing to take off and is dropped, so the rest lands below the
    // device root instead of in the host's own etc folder.
    EXPECT_EQ(MapDevicePath(u"\\..\\..\\etc\\passwd"), Host("etc/passwd").string());
    // The "." vanishes and the ".." takes off b, which leaves a and c; none of these folders has
    // to exist.
    EXPECT_EQ(MapDevicePath(u"\\a\\.\\b\\..\\c"), Host("a/c").string());
    EXPECT_EQ(MapDevicePath(u"\\"), root_.string());
}

// The C-library functions and the host's own file calls share one device
// root: the one the window system set, else the user's default root.
TEST_F(FileAccessTest, TheCLibraryMapsPathsOntoTheHostsDeviceRoot) {
    std::string host_path;
    ASSERT_TRUE(host::MapDevicePath(u"\\Data\\file.txt", host_path));
    EXPECT_EQ(MapDevicePath(u"\\Data\\file.txt"), host_path);
    host::SetDeviceRoot("");
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved_value = saved ? saved : "";
    // The default root is the folder velka below the user's data folder, so with this setting
    // \Data\file.txt becomes velka/Data/file.txt below the test root.
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
    ASSERT_TRUE(host::MapDevicePath(u"\\Data\\file.txt", host_path));
    EXPECT_EQ(host_path, Host("velka/Data/file.txt").string());
    EXPECT_EQ(MapDevicePath(u"\\Data\\file.txt"), host_path);
    // A variable that was not set before is removed again, since an empty one is a different state
    // for later tests.
    if (saved)
        setenv("XDG_DATA_HOME", saved_value.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The host folder shows the host's own files, wherever they lie, and
// refuses every change below it.
TEST_F(FileAccessTest, TheHostFolderReadsHostFilesAndRefusesEveryChange) {
    MakeFile("outside/page.html", "<p>hi");
    MakeFile("device.txt");
    // The host's absolute path is appended as it is, so the result mixes a backslash prefix with
    // forward slashes, and the mapping has to take both.
    std::u16string folder = u"\\host" + host::FromUtf8(Host("outside").string());
    std::u16string page = folder + u"\\page.html";
    EXPECT_EQ(MapDevicePath(page.c_str()), Host("outside/page.html").string());
    EXPECT_EQ(MapDevicePath(u"\\Host"), "/");
    EXPECT_EQ(MapDevicePath(u"\\Host\\..\\x"), Host("x").string());  // ".." leaves the host folder
    std::FILE* stream = uni_fopen(page.c_str(), u"rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fgetc(stream), '<');
    std::fclose(stream);
    EXPECT_EQ(uni_access(page.c_str(), 4), 0);
    EXPECT_EQ(uni_access(page.c_str(), 2), -1);

    std::u16string other = folder + u"\\other.html";
    std::u16string made = folder + u"\\made";
    // The calls run while this table is being built, in the order of its rows; the loop below only
    // reports the results. Both directions of a rename are tried, because either end lying in the
    // host folder must be enough for a refusal.
    struct Case {
        const char* what;
        bool refused;
    } cases[] = {
        {"fopen w", uni_fopen(page.c_str(), u"wb") == nullptr},
        {"fopen a", uni_fopen(page.c_str(), u"ab") == nullptr},
        {"fopen r+", uni_fopen(page.c_str(), u"r+b") == nullptr},
        {"remove", uni_remove(page.c_str()) == -1},
        {"mkdir", uni_mkdir(made.c_str()) == -1},
        {"rmdir", uni_rmdir(folder.c_str()) == -1},
        {"rename out", uni_rename(page.c_str(), u"\\moved.html") == -1},
        {"rename in", uni_rename(u"\\device.txt", other.c_str()) == -1},
        {"link", uni_link(page.c_str(), other.c_str()) == -1},
        {"replace", uni_replace(page.c_str(), other.c_str()) == -1},
        {"create new", uni_create_new(other.c_str()) == -1},
        {"host folder", !host::CreateDirectory(made.c_str())},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.refused) << c.what;
    std::u16string temp;
    // This function returns the error number itself, unlike the calls above that return -1.
    EXPECT_EQ(MakeTempFileName(folder.c_str(), u"vel", temp), EROFS);
    // The refusals must also have left the disk alone: opening with "wb" would have emptied the
    // page if it had reached the host's file.
    EXPECT_EQ(ReadAll(Host("outside/page.html")), "<p>hi");
    EXPECT_FALSE(std::filesystem::exists(Host("outside/other.html")));
    EXPECT_FALSE(std::filesystem::exists(Host("outside/made")));
}

TEST_F(FileAccessTest, FopenServesTheModeLettersAndRefusesFolders) {
    std::FILE* stream = uni_fopen(u"\\new.bin", u"w+bc");
    ASSERT_NE(stream, nullptr);
    std::fputs("abc", stream);
    EXPECT_EQ(CommitStream(stream), 0);
    // C wants a flush or a repositioning between writing and reading on one stream; the rewind
    // also moves back to the first byte, so 'a' is read next.
    clib::rewind(stream);
    EXPECT_EQ(std::fgetc(stream), 'a');
    std::fclose(stream);
    EXPECT_EQ(ReadAll(Host("new.bin")), "abc");
    stream = uni_fopen(u"\\new.bin", u"rt");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    std::filesystem::create_directories(Host("folder"));
    // On Linux a plain fopen opens a folder for reading without complaint, so the refusal has to
    // come from uni_fopen.
    EXPECT_EQ(uni_fopen(u"\\folder", u"r"), nullptr);
    EXPECT_EQ(uni_fopen(u"\\missing", u"r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // The file exists, so only the unknown letter z can cause the failure; c and t were accepted
    // above.
    EXPECT_EQ(uni_fopen(u"\\new.bin", u"rz"), nullptr);
}

TEST_F(FileAccessTest, FoldersAreMadeAndRemoved) {
    EXPECT_EQ(uni_mkdir(u"\\cache4"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Host("cache4")));
    errno = 0;
    // Letter case is ignored here too: \Cache4 collides with cache4 instead of becoming a second
    // folder beside it. Clearing errno first proves that the value comes from this call.
    EXPECT_EQ(uni_mkdir(u"\\Cache4"), -1);
    EXPECT_EQ(errno, 17);
    MakeFile("cache4/f.dat");
    // The folder goes only when it is empty, and uni_remove refuses folders altogether. So the
    // file must be removed first, here under another spelling, before uni_rmdir succeeds.
    EXPECT_EQ(uni_rmdir(u"\\cache4"), -1);
    EXPECT_EQ(uni_remove(u"\\cache4"), -1);
    EXPECT_EQ(uni_remove(u"\\cache4\\F.DAT"), 0);
    EXPECT_EQ(uni_remove(u"\\cache4\\f.dat"), -1);
    EXPECT_EQ(uni_rmdir(u"\\cache4"), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("cache4")));
}

TEST_F(FileAccessTest, StatFillsModeSizeAndTimes) {
    MakeFile("dir/file.txt", "12345");
    FileStatus status{};
    // A value set beforehand shows that the call overwrites the field with 0 and does not merely
    // leave it alone.
    status.inode = 99;
    ASSERT_EQ(uni_stat(u"\\dir\\file.txt", &status), 0);
    EXPECT_EQ(status.mode, kStatusModeRead | kStatusModeWrite);
    EXPECT_EQ(status.size, 5);
    EXPECT_EQ(status.inode, 0u);
    EXPECT_GT(status.last_write, 1700000000);
    ASSERT_EQ(uni_stat(u"\\DIR", &status), 0);
    // Only the directory bit is compared, as a folder's mode may carry other bits.
    EXPECT_EQ(status.mode & kStatusModeDirectory, kStatusModeDirectory);
    std::filesystem::permissions(Host("dir/file.txt"), std::filesystem::perms::owner_read);
    ASSERT_EQ(stat("/dir/file.txt", &status), 0);
    EXPECT_EQ(status.mode, kStatusModeRead);
    EXPECT_EQ(uni_stat(u"\\dir\\none.txt", &status), -1);
    // A path with a wildcard answers 0 and accepts a null record, while the plain missing name
    // above gives -1.
    EXPECT_EQ(uni_stat(u"\\dir\\*.txt", nullptr), 0);
}

TEST_F(FileAccessTest, RenameNeverReplacesAnExistingFile) {
    MakeFile("a.txt", "first");
    MakeFile("b.txt", "second");
    errno = 0;
    // The POSIX rename would silently replace the target, so the call has to look for it first,
    // and without case: \B.TXT finds b.txt. Both contents must survive the refusal.
    EXPECT_EQ(uni_rename(u"\\a.txt", u"\\B.TXT"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(Host("a.txt")), "first");
    EXPECT_EQ(ReadAll(Host("b.txt")), "second");
    EXPECT_EQ(uni_rename(u"\\a.txt", u"\\c.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("a.txt")));
    EXPECT_EQ(ReadAll(Host("c.txt")), "first");
}

TEST_F(FileAccessTest, LinkKeepsASecondNameAndReplaceSwapsInOneStep) {
    MakeFile("old.txt", "old");
    MakeFile("new.txt", "new");
    // The link is a second name for the same content. When new.txt then takes the name old.txt,
    // old.bak still holds "old", so the former version remains reachable throughout.
    EXPECT_EQ(uni_link(u"\\old.txt", u"\\old.bak"), 0);
    EXPECT_EQ(uni_link(u"\\old.txt", u"\\new.txt"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(uni_replace(u"\\new.txt", u"\\old.txt"), 0);
    EXPECT_EQ(ReadAll(Host("old.txt")), "new");
    EXPECT_EQ(ReadAll(Host("old.bak")), "old");
    EXPECT_FALSE(std::filesystem::exists(Host("new.txt")));
    EXPECT_EQ(uni_replace(u"\\missing.txt", u"\\old.txt"), -1);
}

// An exclusive create makes the file once; the name is then taken, in
// any case of its letters; nothing is made in a missing folder (nor in the
// host folder, above).
TEST_F(FileAccessTest, CreateNewMakesAFileOnlyWhereNoneIs) {
    EXPECT_EQ(uni_create_new(u"\\fresh.txt"), 0);
    EXPECT_EQ(ReadAll(Host("fresh.txt")), "");
    MakeFile("Taken.TXT", "kept");
    // The names cover the file just made, a taken name in other letters, and a taken name spelled
    // exactly.
    for (const char16_t* name : {u"\\fresh.txt", u"\\taken.txt", u"\\Taken.TXT"}) {
        errno = 0;
        EXPECT_EQ(uni_create_new(name), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(ReadAll(Host("Taken.TXT")), "kept");
    // Checks that the refused call did not leave a second, lower-case file beside Taken.TXT.
    EXPECT_FALSE(std::filesystem::exists(Host("taken.txt")));
    errno = 0;
    EXPECT_EQ(uni_create_new(u"\\missing\\a.txt"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileAccessTest, WildcardSearchFindsMatchingNamesInOrder) {
    for (const char* name : {"tmp1.dat", "TMP2.DAT", "tmp12", "xtmp3.dat", "cookies4.dat", "cookie.dat", "vlink4.dat"})
        MakeFile(std::string("f/") + name);
    std::filesystem::create_directories(Host("f/tmpdir"));
    // The pattern tmp*.* also finds tmp12, which has no dot, and the folder tmpdir, but not
    // xtmp3.dat, since a match starts at the first letter. In cookie*.dat the star may stand for
    // nothing, which gives cookie.dat; in ?link?.dat the marks stand for v and 4.
    struct Case {
        const char16_t* pattern;
        std::set<std::u16string> names;
    } cases[] = {
        {u"\\f\\tmp*.*", {u"TMP2.DAT", u"tmp1.dat", u"tmp12", u"tmpdir"}},
        {u"\\F\\cookie*.dat", {u"cookie.dat", u"cookies4.dat"}},
        {u"\\f\\?link?.dat", {u"vlink4.dat"}},
        {u"\\f\\*.DAT", {u"TMP2.DAT", u"tmp1.dat", u"xtmp3.dat", u"cookies4.dat", u"cookie.dat", u"vlink4.dat"}},
        {u"\\f\\tmp12", {u"tmp12"}},
        {u"\\f\\none*", {}},
        {u"\\nofolder\\*.*", {}},
    };
    for (const Case& c : cases) {
        DirectorySearch search;
        std::set<std::u16string> found;
        std::u16string previous;
        // A successful Start already stands on the first match, so Current is read before Next is
        // called; after a failed Start nothing is read.
        if (search.Start(c.pattern)) {
            do {
                // Names must rise strictly by code unit, so TMP2.DAT comes before tmp1.dat. This
                // also catches a name delivered twice, which the set would hide.
                EXPECT_LT(previous, search.Current().name);
                previous = search.Current().name;
                found.insert(previous);
            } while (search.Next());
        }
        EXPECT_EQ(found, c.names) << ::testing::PrintToString(std::u16string(c.pattern));
    }
    DirectorySearch search;
    ASSERT_TRUE(search.Start(u"\\f\\tmpdir"));
    EXPECT_TRUE(search.Current().directory);
}

TEST_F(FileAccessTest, TempNamesAreUniqueAndReserved) {
    std::filesystem::create_directories(Host("Temp"));
    std::u16string first, second;
    ASSERT_EQ(MakeTempFileName(u"\\Temp", u"html", first), 0);
    ASSERT_EQ(MakeTempFileName(u"\\Temp\\", u"html", second), 0);
    EXPECT_NE(first, second);
    // Only three letters of the prefix are used: html becomes htm.
    EXPECT_EQ(first.rfind(u"\\Temp\\htm", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 4), u".tmp");
    // Both names already exist as files, which is what keeps a later call from handing them out
    // again.
    EXPECT_EQ(uni_access(first.c_str(), 0), 0);
    EXPECT_EQ(uni_access(second.c_str(), 0), 0);
    EXPECT_EQ(MakeTempFileName(u"\\NoSuchFolder", u"vkr", first), ENOENT);
}

}  // namespace
}  // namespace velka::clib
