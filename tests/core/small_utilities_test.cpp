/*
 * Checks small helpers for reading numbers and strings from files, splitting text, reading
 * comma-separated fields, making folders, copying files and launching programs. The first tests
 * work in memory, while those on SmallUtilitiesOnDisk use a device root whose files can also be
 * seen from the host. Several helpers change what they are given: the splitter writes into its
 * text, and the field readers move the line pointer on, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/files/memory_file.h"
#include "core/language/language_table.h"
#include "core/settings/settings_file.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "core/utilities/copy_disk_file.h"
#include "core/utilities/csv_fields.h"
#include "core/utilities/directory_path.h"
#include "core/utilities/file_values.h"
#include "core/utilities/launch_program.h"
#include "core/utilities/none_text.h"
#include "core/utilities/token_splitting.h"
#include "failing_allocations.h"
#include "file_test_support.h"
#include "language_file_support.h"

namespace velka {
namespace {

TEST(FileValues, ReadsBigEndianNumbersAndShortStrings) {
    // The literal is split after \x0A and \x03 because a hex escape would otherwise swallow the
    // digits or letters that follow. The length of 25 is given since the data contains zero bytes.
    std::string bytes("\x01\x02\x03\x04\xFF\xFE\x07\x00\x0A" "0123456789\x00\x03" "abc\x00", 25);
    MemoryFile file;
    ASSERT_EQ(file.SetData(bytes.data(), static_cast<int>(bytes.size())), kStatusOk);
    ASSERT_EQ(file.Open(kFileKindData, kFileModeRead, 0, 0), kStatusOk);
    EXPECT_EQ(ReadUInt32Value(&file), 0x01020304u);
    // The bytes FF FE are 65534 unsigned, but the value comes back signed, as -2.
    EXPECT_EQ(ReadUInt16Value(&file), -2);
    EXPECT_EQ(ReadByteValue(&file), 7);
    char buffer[11];
    EXPECT_EQ(ReadShortString(buffer, 10, &file), 0);  // length 10 needs 11 bytes
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ReadByteValue(&file), '0');  // the string's bytes stay unread
    // Back to the length field, which follows 4 + 2 + 1 bytes.
    ASSERT_TRUE(file.Seek(7, kSeekFromStart));
    EXPECT_EQ(ReadShortString(buffer, 11, &file), 10);
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_EQ(ReadShortString(buffer, 11, &file), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ReadByteValue(&file), 0);
    // All 25 bytes are used up by now, and reading past the end answers 0, which looks the same as
    // a stored zero.
    EXPECT_EQ(ReadUInt32Value(&file), 0u);
}

TEST(TokenSplitting, SplitsTrimsAndCuts) {
    std::u16string text = u"a , b,c";
    char16_t* tokens[3];
    // The limit is two tokens. With false the last one keeps the rest, b,c; with true it is cut at
    // the next separator, leaving b.
    EXPECT_EQ(SplitTrimmedTokens(text.data(), u",", u" ", tokens, 2, false), 2);
    EXPECT_EQ(std::u16string(tokens[0]), u"a");
    EXPECT_EQ(std::u16string(tokens[1]), u"b,c");
    // The split changed the text and the tokens point into it, so it is filled afresh before each
    // call.
    text = u"a , b,c";
    EXPECT_EQ(SplitTrimmedTokens(text.data(), u",", u" ", tokens, 2, true), 2);
    EXPECT_EQ(std::u16string(tokens[1]), u"b");
    text = u" x ; y;z ";
    EXPECT_EQ(SplitTrimmedTokens(text.data(), u";", u" ", tokens, 3, false), 3);
    EXPECT_EQ(std::u16string(tokens[2]), u"z");
    text = u"   ";
    EXPECT_EQ(SplitTrimmedTokens(text.data(), u",", u" ", tokens, 3, false), 0);
    char bytes[] = "w-w-w.exa-mple";
    // The answer is 0 although three characters were removed, so it is not a count.
    EXPECT_EQ(RemoveCharacters(bytes, "-"), 0);
    EXPECT_STREQ(bytes, "www.example");
}

TEST(CsvFields, ReadsTokensStringsValuesAndColours) {
    const char16_t* line = u"  42 , #ff8000, #ff80\n, \"quoted, text\" rest, plain token ,-7x";
    int value = -1;
    ReadCsvValue(line, value);
    EXPECT_EQ(value, 42);
    // The pointer stands just behind the comma, and the blank before the next field is skipped by
    // the next read.
    EXPECT_EQ(*line, u' ');
    ReadCsvValue(line, value);
    // The red byte ff ends up lowest: ff, 80, 00 becomes 0x0080FF. The four digits of the next
    // field are no full colour and give 0.
    EXPECT_EQ(value, 0x80FF);
    ReadCsvValue(line, value);
    EXPECT_EQ(value, 0);
    UniString text;
    // The comma inside the quotes does not end the field, and the text after the closing quote is
    // dropped.
    ReadCsvString(line, text);
    EXPECT_EQ(std::u16string(text.Text()), u"quoted, text");
    EXPECT_EQ(ReadCsvToken(line, text), 11);
    EXPECT_EQ(std::u16string(text.Text()), u"plain token");
    ReadCsvStringOrValue(line, text, value);
    EXPECT_EQ(value, -7);
    // After the last field the pointer rests on the closing zero, not behind it.
    EXPECT_EQ(*line, 0);

    const char16_t* quoted = u"a\"b,c\",d";
    // Six characters come before the separator: a, the two quotes and b,c between them. The comma
    // at index 3 is inside the quotes and does not count.
    EXPECT_EQ(ScanCsvField(quoted, u',', true), 6);
    EXPECT_EQ(std::u16string(quoted), u"d");
}

class SmallUtilitiesOnDisk : public DeviceRootTest {};

TEST_F(SmallUtilitiesOnDisk, CsvTextResolvesLanguageStrings) {
    MakeFile("lang.lng", "CHARSET=utf-8\n[Translation]\n21111=Keine\n");
    LanguageTable table;
    table.LoadFile(testing::LanguageSettings(u"\\lang.lng"));
    // Points at a local table, so it has to be set back to null before the test returns.
    GlobalLanguageTable = &table;

    const char16_t* line = u"21111, \"two\\nlines\", x\\y";
    UniString text;
    // A number is looked up in the language table and also answered; plain text answers 0.
    EXPECT_EQ(ReadCsvText(line, text), 21111);
    EXPECT_EQ(std::u16string(text.Text()), u"Keine");
    EXPECT_EQ(ReadCsvText(line, text), 0);
    // A backslash and n inside quotes become a carriage return, while the unquoted backslash in
    // x\y stays as it is.
    EXPECT_EQ(std::u16string(text.Text()), u"two\rlines");
    EXPECT_EQ(ReadCsvText(line, text), 0);
    EXPECT_EQ(std::u16string(text.Text()), u"x\\y");

    EXPECT_EQ(IsNoneText(u"None", false), -1);
    // The translated word matches in any case of its letters, but the built-in None must be
    // written exactly, so none answers 0.
    EXPECT_EQ(IsNoneText(u"keine", false), -1);
    EXPECT_EQ(IsNoneText(u"none", false), 0);
    EXPECT_EQ(IsNoneText(u"", true), 0);
    SetSoundsEnabled(false);
    // With sounds off, None counts as none only when the second argument is true.
    EXPECT_EQ(IsNoneText(u"None", false), 0);
    EXPECT_EQ(IsNoneText(u"None", true), -1);
    SetSoundsEnabled(true);
    GlobalLanguageTable = nullptr;
    EXPECT_EQ(IsNoneText(u"keine", false), 0);
}

TEST_F(SmallUtilitiesOnDisk, CreatesFoldersAlongAPath) {
    MakeFile("base/file", "");
    EXPECT_EQ(CreateDirectoryPath(u"\\base\\one\\two\\three"), kStatusOk);
    EXPECT_TRUE(std::filesystem::is_directory(Host("base/one/two/three")));
    // Folders that exist already are no error, so the call can be repeated.
    EXPECT_EQ(CreateDirectoryPath(u"\\base\\one\\two\\three\\"), kStatusOk);
    // A file in the way: the folder below it cannot be made.
    EXPECT_EQ(CreateDirectoryPath(u"\\base\\file\\x\\y"), kStatusFailed);
    EXPECT_FALSE(std::filesystem::exists(Host("base/file/x")));
    // A file of the path's last name is no folder either, with or without
    // the closing backslash; it stays as it was.
    EXPECT_EQ(CreateDirectoryPath(u"\\base\\file"), kStatusFailed);
    EXPECT_EQ(CreateDirectoryPath(u"\\base\\file\\"), kStatusFailed);
    EXPECT_TRUE(std::filesystem::is_regular_file(Host("base/file")));
    EXPECT_TRUE(IsFolderPath(u"\\base\\one"));
    EXPECT_FALSE(IsFolderPath(u"\\base\\file"));
    EXPECT_FALSE(IsFolderPath(u"\\base\\none"));
    EXPECT_EQ(CreateDirectoryPath(u""), kStatusFailed);
    // Stays in force to the end of the test, so it comes last.
    testing::FailingAllocations fail;
    EXPECT_EQ(CreateDirectoryPath(u"\\base\\x"), kStatusOutOfMemory);
}

TEST_F(SmallUtilitiesOnDisk, CopiesFiles) {
    MakeFile("source.txt", "content");
    MakeFile("taken.txt", "old");
    DiskFile source;
    source.SetPath(u"\\source.txt");
    DiskFile destination;
    destination.SetPath(u"\\copy.txt");
    // The error pointer may be null. The answer is 0 for success and 1 for failure.
    EXPECT_EQ(CopyDiskFile(&destination, &source, true, nullptr), 0);
    EXPECT_EQ(ReadHostFile(Host("copy.txt")), "content");
    DiskFile taken;
    taken.SetPath(u"\\taken.txt");
    int error = 0;
    // With true an existing destination is refused and keeps its content; with false, below, it is
    // overwritten.
    EXPECT_EQ(CopyDiskFile(&taken, &source, true, &error), 1);
    EXPECT_NE(error, 0);
    EXPECT_EQ(ReadHostFile(Host("taken.txt")), "old");
    EXPECT_EQ(CopyDiskFile(&taken, &source, false, &error), 0);
    EXPECT_EQ(ReadHostFile(Host("taken.txt")), "content");
    DiskFile missing;
    missing.SetPath(u"\\missing.txt");
    EXPECT_EQ(CopyDiskFile(&destination, &missing, false, &error), 1);
}

// A launched program gets each word of the argument as one argument of its
// own, as written: no shell reads them.
TEST_F(SmallUtilitiesOnDisk, LaunchesAProgramWithTheWordsOfItsArgument) {
    const std::string program = Host("args.sh").string();
    const std::string out = Host("args.txt").string();
    // The script writes to a .part file and renames it when done, so the waiting loop cannot see a
    // half-written result. The stream is a temporary and closes at the end of the statement,
    // before the script is run.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << ".part'\nmv '" << out << ".part' '"
                           << out << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // Widens byte by byte, which is right only for a path in plain ASCII.
    const std::u16string name(program.begin(), program.end());
    ASSERT_EQ(LaunchProgram(name.c_str(), u"host.test 2323 ;touch $(id) `x` -o"), kStatusOk);
    // The program runs on its own, so the test polls every 10 ms and gives up after about 5
    // seconds.
    for (int waited = 0; waited < 5000 && !std::filesystem::exists(out); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadHostFile(out), "host.test\n2323\n;touch\n$(id)\n`x`\n-o\n");

    EXPECT_EQ(LaunchProgram(nullptr, nullptr), kStatusFailed);
    EXPECT_EQ(LaunchProgram(u"", u"host"), kStatusFailed);
    EXPECT_EQ(LaunchProgram(u"no-such-program-anywhere", nullptr), kStatusFailed);
}

}  // namespace
}  // namespace velka
