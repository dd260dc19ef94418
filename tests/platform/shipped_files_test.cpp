// Shipped files (style sheets, the language file, key setups) placed in a
// device root that an older program may have filled: what a newer program
// brings reaches the root, and what the user changed there is not lost.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/startup/byte_file.h"
#include "platform/startup/settings_key_merge.h"
#include "platform/startup/shipped_files.h"

namespace {

using velka::ShippedFilePlacement;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ShippedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velka-shipped-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "program");
        records_path_ = (folder_ / "records.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Ships a new program version of the file and starts it: the placement
    // with records read from and written to disk, as at a start.
    ShippedFilePlacement Start(const std::string& name, const std::string& shipped) {
        Write(folder_ / "program" / name, shipped);
        velka::ShippedFileRecords records;
        records.Load(records_path_);
        ShippedFilePlacement placement =
            velka::PlaceShippedFile((folder_ / "program" / name).string(), Target(name).string(), name, records);
        EXPECT_TRUE(records.Save());
        return placement;
    }
    std::filesystem::path Target(const std::string& name) { return folder_ / "root" / "styles" / name; }

    std::filesystem::path folder_;
    std::string records_path_;
};

TEST_F(ShippedFilesTest, AnUnchangedCopyFollowsTheProgramAndAChangedOneStays) {
    EXPECT_EQ(Start("browser.css", "p { margin: 1px }"), ShippedFilePlacement::kCopied);
    EXPECT_EQ(Read(Target("browser.css")), "p { margin: 1px }");
    EXPECT_EQ(Start("browser.css", "p { margin: 1px }"), ShippedFilePlacement::kUpToDate);
    // A newer program: the untouched copy is replaced.
    EXPECT_EQ(Start("browser.css", "p { margin: 2px }"), ShippedFilePlacement::kRefreshed);
    EXPECT_EQ(Read(Target("browser.css")), "p { margin: 2px }");
    // The user changes it; the next program keeps the user's sheet, and so
    // does every later start of that program.
    Write(Target("browser.css"), "p { margin: 9px }");
    EXPECT_EQ(Start("browser.css", "p { margin: 3px }"), ShippedFilePlacement::kKeptUserCopy);
    EXPECT_EQ(Start("browser.css", "p { margin: 3px }"), ShippedFilePlacement::kUpToDate);
    EXPECT_EQ(Read(Target("browser.css")), "p { margin: 9px }");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "root" / "styles" / "browser.css.new"));
}

TEST_F(ShippedFilesTest, ACopyFromBeforeRecordsIsReplacedAndKeptBeside) {
    std::filesystem::create_directories(Target("wml.css").parent_path());
    Write(Target("wml.css"), "card { old: 1 }");
    EXPECT_EQ(Start("wml.css", "card { new: 1 }"), ShippedFilePlacement::kRefreshed);
    EXPECT_EQ(Read(Target("wml.css")), "card { new: 1 }");
    EXPECT_EQ(Read(folder_ / "root" / "styles" / "wml.css.old"), "card { old: 1 }");
    // The same file from before the records needs nothing.
    Write(Target("same.css"), "a {}");
    EXPECT_EQ(Start("same.css", "a {}"), ShippedFilePlacement::kUpToDate);
}

TEST_F(ShippedFilesTest, AChangedLanguageFileKeepsItsTextsAndTakesTheNewOnes) {
    const std::string first = "[Info]\nLanguage=English\n\n[Translation]\n100=Open\n101=Close\n";
    EXPECT_EQ(Start("english.lng", first), ShippedFilePlacement::kCopied);
    Write(Target("english.lng"), "[Info]\nLanguage=English\n\n[Translation]\n100=Open it\n101=Close\n");
    const std::string second = "[Info]\nLanguage=English\n\n[Translation]\n100=Open\n101=Close\n102=XML error\n";
    EXPECT_EQ(Start("english.lng", second), ShippedFilePlacement::kMerged);
    EXPECT_EQ(Read(Target("english.lng")),
              "[Info]\nLanguage=English\n\n[Translation]\n100=Open it\n101=Close\n102=XML error\n");
    EXPECT_EQ(Start("english.lng", second), ShippedFilePlacement::kUpToDate);
    // The merged copy counts as the user's: a third program adds its keys
    // again without taking the user's text away.
    const std::string third = second + "103=Stopped\n";
    EXPECT_EQ(Start("english.lng", third), ShippedFilePlacement::kMerged);
    EXPECT_NE(Read(Target("english.lng")).find("100=Open it\n"), std::string::npos);
    EXPECT_NE(Read(Target("english.lng")).find("103=Stopped\n"), std::string::npos);
}

TEST_F(ShippedFilesTest, AMissingShippedFileFailsAndPlacesNothing) {
    velka::ShippedFileRecords records;
    records.Load(records_path_);
    EXPECT_EQ(velka::PlaceShippedFile((folder_ / "program" / "none.css").string(), Target("none.css").string(),
                                      "none.css", records),
              ShippedFilePlacement::kFailed);
    EXPECT_FALSE(std::filesystem::exists(Target("none.css")));
}

TEST(SettingsKeyMerge, NewKeysJoinTheirSectionsAndNothingPresentChanges) {
    struct Case {
        const char* text;
        const char* other;
        const char* merged;  // null: nothing to add
    };
    const Case cases[] = {
        // A new key goes after its section's last setting, before the blank
        // line and comment that end the section.
        {"[A]\nx=1\n\n; end of A\n[B]\ny=2\n", "[A]\nx=5\nz=3\n[B]\ny=2\n",
         "[A]\nx=1\nz=3\n\n; end of A\n[B]\ny=2\n"},
        // A new section goes at the end; keys and sections match without
        // regard to case.
        {"[a]\nKey=1\n", "[A]\nkey=2\n[C]\nw=4\n", "[a]\nKey=1\n[C]\nw=4\n"},
        {"[A]\nx=1\n", "[A]\nx=2\n", nullptr},
        // Lines before any section are the text's own.
        {"; my notes\n[A]\nx=1\n", "; shipped notes\nstray=1\n[A]\nx=1\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(velka::AddMissingSettings(text, c.other), c.merged != nullptr);
        EXPECT_EQ(text, c.merged ? c.merged : c.text);
    }
}

// Whole files go in and come out byte for byte (a zero byte, a carriage
// return, no line feed at the end); a file that cannot be opened answers
// false and leaves the bytes alone.
TEST_F(ShippedFilesTest, ByteFilesKeepEveryByte) {
    const std::string path = (folder_ / "bytes.bin").string();
    const std::string bytes = std::string("a\0b\r\nlast", 10) + std::string(20000, 'x');
    ASSERT_TRUE(velka::WriteFileBytes(path, bytes));
    std::string read = "old";
    ASSERT_TRUE(velka::ReadFileBytes(path, read));
    EXPECT_EQ(read, bytes);
    ASSERT_TRUE(velka::WriteFileBytes(path, "short"));
    EXPECT_EQ(Read(path), "short");
    read = "kept";
    EXPECT_FALSE(velka::ReadFileBytes((folder_ / "missing").string(), read));
    EXPECT_EQ(read, "kept");
    EXPECT_FALSE(velka::WriteFileBytes((folder_ / "no-folder" / "file").string(), bytes));
}

TEST(ByteFile, TextsSplitIntoTheirLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"x=1\r\n", {"x=1\r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(velka::SplitLines(c.text), c.lines) << c.text;
}

}  // namespace
