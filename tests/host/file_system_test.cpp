/*
 * Checks the device's file system as it is laid over a host folder: backslash paths become host
 * paths under the fixture's root, and failures set the error codes that device programs read. The
 * tests create files directly on the host and look them up by device path, or the other way round.
 * The last test covers the UTF-8 and UTF-16 conversions that file names and messages use.
 */
#include <fstream>

#include "host_fixture.h"
#include "platform/host/file_system.h"
#include "platform/host/utf16.h"

namespace {

TEST_F(HostTest, DeviceRootHasTheStandardFolders) {
    std::u16string app_data;
    ASSERT_TRUE(host::GetSpecialFolderPath(host::kFolderApplicationData, app_data));
    EXPECT_EQ(app_data, u"\\Storage Card\\Application Data");
    EXPECT_EQ(host::GetFileAttributes(app_data.c_str()), host::kFileAttributeDirectory);
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/Storage Card/Application Data"));
    // An unknown folder number is refused.
    EXPECT_FALSE(host::GetSpecialFolderPath(9999, app_data));
}

TEST_F(HostTest, PathsMapExactlyFirstThenWithoutRegardToCase) {
    std::filesystem::create_directories(root_ + "/Storage/Data");
    std::filesystem::create_directories(root_ + "/Storage/data2");
    // Two names that differ only in case need a case-sensitive host file system; elsewhere the
    // second stream would overwrite the first file.
    std::ofstream(root_ + "/Storage/Data/Velka.INI") << "x";
    std::ofstream(root_ + "/Storage/Data/velka.ini") << "y";

    struct Case {
        const char16_t* device;
        std::string host;
    } cases[] = {
        {u"\\Storage\\Data\\velka.ini", "/Storage/Data/velka.ini"},
        {u"\\Storage\\Data\\Velka.INI", "/Storage/Data/Velka.INI"},
        {u"\\STORAGE\\DATA\\VELKA.ini", "/Storage/Data/Velka.INI"},  // first in name order
        {u"/storage/DATA2", "/Storage/data2"},
        {u"\\Storage\\Missing\\File.txt", "/Storage/Missing/File.txt"},
        {u"\\..\\..\\etc\\passwd", "/etc/passwd"},  // never above the root
        {u"\\Storage\\.\\Data\\..\\data2\\", "/Storage/data2"},
        {u"", ""},
    };
    // An exact name wins over a match that ignores case. Parts that do not exist keep the spelling
    // given, so mapping succeeds for a missing file too. Slashes of either kind separate parts,
    // and a trailing one is dropped.
    host::PathMapper mapper(root_);
    for (const Case& c : cases) {
        std::string mapped;
        ASSERT_TRUE(mapper.Map(c.device, mapped)) << host::ToUtf8(c.device);
        EXPECT_EQ(mapped, root_ + c.host) << host::ToUtf8(c.device);
    }
}

TEST_F(HostTest, PathsLongerThan259CharactersAreRefused) {
    host::PathMapper mapper(root_);
    std::string mapped;
    // The leading backslash counts: 1 + 258 = 259 characters, the longest path accepted.
    std::u16string longest = u"\\" + std::u16string(258, u'a');
    EXPECT_TRUE(mapper.Map(longest, mapped));
    EXPECT_FALSE(mapper.Map(longest + u"a", mapped));
    EXPECT_EQ(host::GetLastError(), host::kErrorFilenameTooLong);
}

TEST_F(HostTest, AttributesAndFolderCreationReportTheSystemErrors) {
    // The error tells which part is missing: here the parent folder exists and only the last name
    // does not, while below the parent itself is absent.
    EXPECT_EQ(host::GetFileAttributes(u"\\Temp\\Velka"), host::kInvalidFileAttributes);
    EXPECT_EQ(host::GetLastError(), host::kErrorFileNotFound);
    EXPECT_EQ(host::GetFileAttributes(u"\\No Such\\Velka"), host::kInvalidFileAttributes);
    EXPECT_EQ(host::GetLastError(), host::kErrorPathNotFound);

    EXPECT_FALSE(host::CreateDirectory(u"\\No Such\\Velka"));
    EXPECT_EQ(host::GetLastError(), host::kErrorPathNotFound);
    // The parent is found without regard to case, so the new folder lands in the existing "Temp"
    // and no second "temp" appears.
    EXPECT_TRUE(host::CreateDirectory(u"\\temp\\Velka"));
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/Temp/Velka"));
    EXPECT_FALSE(host::CreateDirectory(u"\\Temp\\Velka"));
    EXPECT_EQ(host::GetLastError(), host::kErrorAlreadyExists);

    std::ofstream(root_ + "/file.txt") << "x";
    EXPECT_EQ(host::GetFileAttributes(u"\\FILE.TXT"), host::kFileAttributeNormal);
}

TEST(HostText, Utf16AndUtf8RoundTrip) {
    // The sample covers UTF-8 sequences of one to four bytes; the last character is a surrogate
    // pair in UTF-16.
    std::u16string text = u"Velka \u00e4\u20ac\U0001F600";
    EXPECT_EQ(host::FromUtf8(host::ToUtf8(text)), text);
    // A lead byte without its continuation becomes one replacement character.
    EXPECT_EQ(host::FromUtf8("\xC3"), u"\uFFFD");
    EXPECT_EQ(host::FromUtf8("\xE0\x80\x80"), u"\uFFFD");  // overlong
    // An unpaired high surrogate becomes U+FFFD, three bytes in UTF-8, and the "x" after it
    // survives.
    EXPECT_EQ(host::ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
