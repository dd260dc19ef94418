/*
 * Loads language files through settings objects and reads their texts back by number. The first
 * cases use small files written for the purpose, to pin how keys become numbers, what a second
 * load replaces and what a missing file does. The last one loads the shipped English file and
 * looks up each string number gathered from the id list, the source text and a fixed range.
 */
#include "core/language/language_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "core/files/disk_file.h"
#include "core/language/language_string_ids.h"
#include "core/settings/settings_file.h"
#include "core/status.h"
#include "file_test_support.h"
#include "language_file_support.h"

namespace velka {
namespace {

class LanguageTableTest : public DeviceRootTest {
protected:
    // A settings file of format 1 over \lang.lng holding the content.
    SettingsFile* Settings(const std::string& content) {
        MakeFile("lang.lng", content);
        return testing::LanguageSettings(u"\\lang.lng");
    }
    std::u16string Text(const LanguageTable& table, int id) {
        UniString out;
        int length = table.GetString(id, out);
        EXPECT_EQ(length, out.Length());
        // An empty string may have no text pointer, and building a std::u16string from null is
        // undefined.
        return out.Text() ? std::u16string(out.Text()) : std::u16string();
    }
};

TEST_F(LanguageTableTest, LoadsInfoAndTextsByNumber) {
    LanguageTable table;
    EXPECT_EQ(Text(table, 5), u"");
    // Leading digits make the number, so "12abc" is 12 and " 7" is 7, while "abc" and 0 add no
    // entry. The table takes over the settings object, so the test does not delete it.
    table.LoadFile(Settings(
        "CHARSET=utf-8\n[Info]\nLanguage=Deutsch\nDB.version=812\n[Translation]\n"
        "12abc=twelve\nabc=none\n300=\n 7=seven\n0=zero\n5=two\\nlines\n1000=gro\xC3\x9F\n"));
    EXPECT_EQ(std::u16string(table.GetLanguage()), u"Deutsch");
    EXPECT_EQ(table.GetDatabaseVersion(), 812);
    EXPECT_EQ(Text(table, 12), u"twelve");
    EXPECT_EQ(Text(table, 7), u"seven");
    EXPECT_EQ(Text(table, 5), u"two\nlines");
    EXPECT_EQ(Text(table, 1000), u"gro\u00DF");
    UniString out;
    // The old text shows that a lookup without a result empties the output. Entry 300 exists and
    // is counted, but its empty text gives length 0, just like an unknown number.
    ASSERT_EQ(out.SetText(u"old"), kStatusOk);
    EXPECT_EQ(table.GetString(300, out), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(table.GetString(0, out), 0);
    EXPECT_EQ(table.GetString(999, out), 0);
    EXPECT_EQ(table.Count(), 5);  // 12, 300, 7, 5, 1000
    ASSERT_NE(table.GetFile(), nullptr);
    EXPECT_EQ(std::u16string(table.GetFile()->GetPath()), u"\\lang.lng");

    // A second load replaces everything, the file copy too.
    MakeFile("other.lng", "CHARSET=utf-8\n[Translation]\n0100=hundred\n100=also hundred\n");
    // This file has no Info section, so the empty language and version 0 below show that nothing
    // of the first load remains.
    table.LoadFile(testing::LanguageSettings(u"\\other.lng"));
    EXPECT_EQ(std::u16string(table.GetFile()->GetPath()), u"\\other.lng");
    EXPECT_EQ(std::u16string(table.GetLanguage()), u"");
    EXPECT_EQ(table.GetDatabaseVersion(), 0);
    EXPECT_EQ(Text(table, 12), u"");
    // Both "0100" and "100" mean number 100, and either text is accepted.
    std::u16string hundred = Text(table, 100);
    EXPECT_TRUE(hundred == u"hundred" || hundred == u"also hundred");
}

TEST_F(LanguageTableTest, AFileThatCannotBeLoadedThrows) {
    LanguageTable table;
    EXPECT_THROW(table.LoadFile(testing::LanguageSettings(u"\\missing.lng")), int);
    EXPECT_EQ(table.Count(), 0);
}

// Every language string the code names (by the id list, or by number in a
// comment "language string NNNN") has a text in the shipped English file.
TEST_F(LanguageTableTest, EnglishFileHasEveryStringTheCodeUses) {
    // The path is fixed at build time, so the source tree must still be there when the test runs.
    const std::filesystem::path source(VELKA_SOURCE_DIR);
    std::ifstream in(source / "modules/core/language/english.lng", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(content.empty());
    LanguageTable table;
    table.LoadFile(Settings(content));
    EXPECT_EQ(std::u16string(table.GetLanguage()), u"English");

    std::set<int> used;
// The id list is a macro that applies its argument to each entry; here every entry becomes one
// insertion into the set.
#define VELKA_LANGUAGE_STRING_USED(name, id) used.insert(id);
    VELKA_LANGUAGE_STRINGS(VELKA_LANGUAGE_STRING_USED)
#undef VELKA_LANGUAGE_STRING_USED
    const std::regex mention("language string ([0-9]+)", std::regex::icase);
    for (const char* folder : {"modules", "platform"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream file(entry.path());
            std::string text((std::istreambuf_iterator<char>(file)), {});
            // The pattern is searched in the whole file text, so the phrase with a number makes
            // that string required wherever it stands, even outside a comment.
            for (std::sregex_iterator it(text.begin(), text.end(), mention), end; it != end; ++it) {
                used.insert(std::stoi((*it)[1]));
            }
        }
    }
    // The texts of the XML parser's error codes are chosen by number.
    for (int id = 25001; id <= 25022; ++id) {
        // Number 25006 is not required by this range, which leaves 21 of its 22 numbers.
        if (id != 25006) used.insert(id);
    }
    // EXPECT lets the loop go on, so one run names all the missing strings.
    for (int id : used) EXPECT_FALSE(Text(table, id).empty()) << "language string " << id;
}

}  // namespace
}  // namespace velka
