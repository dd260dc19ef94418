/*
 * Runs file objects against real files below the test's root and against data in memory. A disk
 * file is given a path, then opened, used and closed; the path outlives Close, so one object is
 * often opened again in another mode. Calls report failure through false or a status and
 * GetLastError gives the reason, so it is read right after the call it belongs to. Results on disk
 * are checked through host paths, past the class under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/files/file_objects.h"
#include "core/files/memory_file.h"
#include "core/status.h"
#include "file_test_support.h"

namespace velka {
namespace {

class DiskFileTest : public DeviceRootTest {
protected:
    // A file object named by a device path below the test's root.
    static void Name(DiskFile& file, const char16_t* path) { file.SetPath(path); }
};

// Lines keep their newline, so joining them gives back the text as read. Any failed read ends the
// loop, just as the end of the file does.
std::u16string ReadAllLines(DiskFile& file) {
    std::u16string all;
    UniString line;
    while (file.ReadLine(line, 1024)) all += line.Text();
    return all;
}

TEST(StreamMode, LettersFollowModeTextAndCommitFlags) {
    // The mode picks r, w, r+, a, a+ or w+ for 1 to 6, then t or b follows the text flag. Commit
    // adds c in modes 2, 3 and 4 but not in 5 and 6: mode 2 with commit gives "wbc", mode 6 gives
    // just "w+b".
    struct Case {
        int mode, text, commit;
        const char16_t* expected;
    } cases[] = {
        {1, 0, 0, u"rb"}, {2, 0, 1, u"wbc"}, {3, 1, 1, u"r+tc"}, {4, 0, 1, u"abc"},
        {5, 0, 1, u"a+b"}, {6, 0, 1, u"w+b"}, {6, 1, 0, u"w+t"},
    };
    for (const Case& c : cases) {
        char16_t mode[8];
        ASSERT_TRUE(MakeStreamMode(c.mode, c.text, c.commit, mode));
        EXPECT_EQ(std::u16string(mode), c.expected);
    }
    char16_t mode[8];
    EXPECT_FALSE(MakeStreamMode(7, 0, 0, mode));
    EXPECT_FALSE(MakeStreamMode(1, 2, 0, mode));
}

TEST_F(DiskFileTest, OpenRefusesBadArgumentsAndASecondOpen) {
    MakeFile("a.txt", "abc");
    DiskFile file;
    EXPECT_EQ(file.Open(kFileKindText, 1, 0, 0), kStatusFailed);
    EXPECT_EQ(file.GetLastError(), kFileErrorCannotOpen);  // no path yet
    Name(file, u"\\a.txt");
    // Each row spoils one argument: the mode twice, then the open flags, then the text flag. A
    // refused Open leaves the object closed, so the valid one after the loop succeeds.
    struct Case {
        int mode, open_flags, text_flag;
    } bad[] = {{7, 0, 0}, {0, 0, 0}, {1, 4, 0}, {1, 0, 2}};
    for (const Case& c : bad) {
        EXPECT_EQ(file.Open(kFileKindText, c.mode, c.open_flags, c.text_flag), kStatusFailed);
        EXPECT_EQ(file.GetLastError(), kFileErrorBadArgument);
    }
    ASSERT_EQ(file.Open(kFileKindText, kFileModeRead, 0, 0), kStatusOk);
    // The refused second Open must not disturb the first, which is why the content is still read
    // afterwards.
    EXPECT_EQ(file.Open(kFileKindText, kFileModeRead, 0, 0), kStatusFailed);
    EXPECT_EQ(file.GetLastError(), kFileErrorAlreadyOpen);
    char buffer[4] = {};
    EXPECT_TRUE(file.Read(buffer, 3));
    EXPECT_STREQ(buffer, "abc");

    DiskFile missing;
    Name(missing, u"\\missing.txt");
    // The error code is the same as for an object without a path; only the status tells the two
    // cases apart.
    EXPECT_EQ(missing.Open(kFileKindText, kFileModeRead, 0, 0), kStatusCannotRead);
    EXPECT_EQ(missing.GetLastError(), kFileErrorCannotOpen);
}

TEST_F(DiskFileTest, NamesAreFoundWithoutRegardToCase) {
    MakeFile("Velka/Styles/Browser.css", "body{}");
    DiskFile file;
    // Folders and file differ in case from the names on the host, so every part of the path has to
    // be matched without case, even where the host's file system is case-sensitive.
    Name(file, u"\\velka\\styles\\BROWSER.CSS");
    EXPECT_TRUE(file.Exists());
    ASSERT_EQ(file.Open(kFileKindCss, kFileModeRead, 0, 1), kStatusOk);
    EXPECT_EQ(ReadAllLines(file), u"body{}");
}

TEST_F(DiskFileTest, BigEndianNumbersRoundTrip) {
    DiskFile file;
    Name(file, u"\\numbers.dat");
    ASSERT_EQ(file.Open(kFileKindData, kFileModeWrite, 0, 0), kStatusOk);
    // Only the low byte is written: 0x1AB becomes 0xAB.
    EXPECT_TRUE(file.WriteByte(0x1AB));
    EXPECT_TRUE(file.WriteUInt16BE(0x0102));
    EXPECT_TRUE(file.WriteUInt32BE(0xA1B2C3D4));
    EXPECT_TRUE(file.WriteUInt16BE(0xFFFF));
    ASSERT_TRUE(file.Close());
    // High bytes come first, whatever the host's byte order: 1 + 2 + 4 + 2 = 9 bytes.
    EXPECT_EQ(ReadHostFile(Host("numbers.dat")), std::string("\xAB\x01\x02\xA1\xB2\xC3\xD4\xFF\xFF", 9));

    ASSERT_EQ(file.Open(kFileKindData, kFileModeRead, 0, 0), kStatusOk);
    std::uint8_t byte = 0;
    EXPECT_TRUE(file.Read(&byte, 1));
    std::uint16_t half = 0;
    std::uint32_t word = 0;
    EXPECT_TRUE(file.ReadUInt16BE(half));
    EXPECT_EQ(half, 0x0102);
    EXPECT_TRUE(file.ReadUInt32BE(word));
    EXPECT_EQ(word, 0xA1B2C3D4u);
    // Two bytes are left: a 32-bit read fails and gives 0.
    EXPECT_FALSE(file.ReadUInt32BE(word));
    EXPECT_EQ(word, 0u);
    // The failed 32-bit read has used up the last two bytes, so not even 16 bits are left.
    EXPECT_FALSE(file.ReadUInt16BE(half));
    EXPECT_EQ(file.GetLastError(), kFileErrorEndOfFile);
}

TEST_F(DiskFileTest, SeekChecksOriginAndSide) {
    MakeFile("s.bin", "0123456789");
    DiskFile file;
    Name(file, u"\\s.bin");
    EXPECT_FALSE(file.Seek(0, kSeekFromStart));
    EXPECT_EQ(file.GetLastError(), kFileErrorNotOpen);
    ASSERT_EQ(file.Open(kFileKindBinary, kFileModeRead, 0, 0), kStatusOk);
    // An offset may not be negative from the start or positive from the end. Moving -20 from the
    // current position passes that check and fails in the seek itself, since it would land before
    // the start.
    struct Case {
        long offset;
        int origin;
        int error;
    } cases[] = {{-1, kSeekFromStart, kFileErrorSeekWrongSide}, {1, kSeekFromEnd, kFileErrorSeekWrongSide},
                 {0, 3, kFileErrorBadArgument}, {-20, kSeekFromCurrent, kFileErrorSeekFailed}};
    for (const Case& c : cases) {
        EXPECT_FALSE(file.Seek(c.offset, c.origin));
        EXPECT_EQ(file.GetLastError(), c.error);
    }
    // 10 - 3 = 7. Asking for the length must leave that position alone, so going back 2 lands on
    // index 5, the digit '5'.
    EXPECT_TRUE(file.SeekFromEnd(-3));
    EXPECT_EQ(file.GetPosition(), 7);
    long length = 0;
    EXPECT_TRUE(file.GetFileLength(length));
    EXPECT_EQ(length, 10);
    EXPECT_EQ(file.GetPosition(), 7);
    EXPECT_TRUE(file.SeekFromCurrent(-2));
    char c = 0;
    EXPECT_TRUE(file.Read(&c, 1));
    EXPECT_EQ(c, '5');
    EXPECT_FALSE(file.EndOfFile());
}

TEST_F(DiskFileTest, ReadTextLineKeepsCarriageReturnAndSkipsTheRest) {
    MakeFile("lines.txt", "one\r\nabcdefgh\nxyz\nlast");
    DiskFile file;
    Name(file, u"\\lines.txt");
    ASSERT_EQ(file.Open(kFileKindText, kFileModeRead, 0, 1), kStatusOk);
    UniString line;
    // The newline is dropped but the carriage return stays in the line.
    ASSERT_TRUE(file.ReadTextLine(line, 100, false, false));
    EXPECT_EQ(std::u16string(line.Text()), u"one\r");
    // The limit of 4 includes the terminator, so 3 characters come back. The true argument skips
    // the rest of the line, so the next read starts at "xyz", and BytesRead counts all 9 bytes
    // passed: 8 letters and the newline.
    ASSERT_TRUE(file.ReadTextLine(line, 4, true, false));
    EXPECT_EQ(std::u16string(line.Text()), u"abc");
    EXPECT_EQ(file.BytesRead(), 9);
    ASSERT_TRUE(file.ReadTextLine(line, 100, true, false));
    EXPECT_EQ(std::u16string(line.Text()), u"xyz");
    // The last line has no newline and still counts as a line; only the read after it fails.
    ASSERT_TRUE(file.ReadTextLine(line, 100, true, false));
    EXPECT_EQ(std::u16string(line.Text()), u"last");
    EXPECT_FALSE(file.ReadTextLine(line, 100, true, false));
    EXPECT_EQ(file.GetLastError(), kFileErrorEndOfFile);
}

TEST_F(DiskFileTest, LinesAreUtf8OrLatin1) {
    MakeFile("u.txt", "caf\xC3\xA9\n\xE9t\xE9\n");
    DiskFile file;
    Name(file, u"\\u.txt");
    ASSERT_EQ(file.Open(kFileKindText, kFileModeRead, 0, 1), kStatusOk);
    UniString line;
    // ReadLine decodes UTF-8 and keeps the newline.
    ASSERT_TRUE(file.ReadLine(line, 100));
    EXPECT_EQ(std::u16string(line.Text()), u"caf\u00E9\n");
    // With the last argument true each byte becomes one character, so 0xE9 is read as Latin-1,
    // though alone it would not be valid UTF-8.
    ASSERT_TRUE(file.ReadTextLine(line, 100, false, true));
    EXPECT_EQ(std::u16string(line.Text()), u"\u00E9t\u00E9");
    ASSERT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetLastError(), kFileErrorNotOpen);

    ASSERT_EQ(file.Open(kFileKindText, kFileModeWrite, 0, 1), kStatusOk);
    UniString text;
    ASSERT_EQ(text.SetText(u"\u20AC1"), 0);
    EXPECT_TRUE(file.WriteLine(text));
    // The euro sign takes 3 bytes in UTF-8, the digit 1 and the newline 1.
    EXPECT_EQ(file.BytesWritten(), 5);
    // A string without text still writes its newline, hence the second one in the file.
    EXPECT_TRUE(file.WriteLine(UniString()));
    // The file is open for writing only, so reading is refused as a bad argument.
    EXPECT_FALSE(file.ReadLine(line, 10));
    EXPECT_EQ(file.GetLastError(), kFileErrorBadArgument);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadHostFile(Host("u.txt")), "\xE2\x82\xAC" "1\n\n");
}

TEST_F(DiskFileTest, NumberLines) {
    DiskFile file;
    Name(file, u"\\n.txt");
    ASSERT_EQ(file.Open(kFileKindText, kFileModeReadCreate, 0, 1), kStatusOk);
    EXPECT_TRUE(file.WriteShortLine(70000));  // taken as 16 bits
    EXPECT_TRUE(file.WriteLongLine(-123456789));
    // BytesWritten covers the last call alone: ten characters and a newline. The first line's 5
    // bytes are not included.
    EXPECT_EQ(file.BytesWritten(), 11);
    // A C stream open for both directions needs a seek between writing and reading.
    ASSERT_TRUE(file.SeekFromStart(0));
    long value = 0;
    EXPECT_TRUE(file.ReadNumberLine(value));
    // 70000 - 65536 = 4464.
    EXPECT_EQ(value, 4464);
    EXPECT_TRUE(file.ReadNumberLine(value));
    EXPECT_EQ(value, -123456789);
    // Nothing is left to read, yet the reason given is a bad argument and not the end of the file.
    EXPECT_FALSE(file.ReadNumberLine(value));
    EXPECT_EQ(file.GetLastError(), kFileErrorBadArgument);
    ASSERT_TRUE(file.Close());
    EXPECT_FALSE(file.WriteLongLine(1));
    EXPECT_EQ(file.GetLastError(), kFileErrorNotOpen);
}

TEST_F(DiskFileTest, RenameRefusesAnExistingName) {
    MakeFile("d/a.txt", "a");
    MakeFile("d/b.txt", "b");
    DiskFile file;
    Name(file, u"\\d\\a.txt");
    // The name matches b.txt when case is ignored, so the rename is refused and both files keep
    // their content.
    EXPECT_FALSE(file.Rename(u"B.TXT"));
    EXPECT_EQ(file.GetLastError(), kFileErrorNameExists);
    EXPECT_EQ(ReadHostFile(Host("d/a.txt")), "a");
    EXPECT_EQ(ReadHostFile(Host("d/b.txt")), "b");
    // Rename takes a bare name: the folder is kept, and the object's own path follows the file.
    EXPECT_TRUE(file.Rename(u"c.txt"));
    EXPECT_EQ(std::u16string(file.GetPath()), u"\\d\\c.txt");
    EXPECT_EQ(ReadHostFile(Host("d/c.txt")), "a");
    DiskFile folder;
    Name(folder, u"\\d\\");
    // A path ending in a backslash names a folder, so there is no file name to replace.
    EXPECT_FALSE(folder.Rename(u"x"));
    EXPECT_EQ(folder.GetLastError(), kFileErrorBadArgument);
}

TEST_F(DiskFileTest, DeleteAndExists) {
    MakeFile("del.txt");
    DiskFile file;
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ(file.GetLastError(), kFileErrorCannotOpen);
    Name(file, u"\\del.txt");
    ASSERT_EQ(file.Open(kFileKindText, kFileModeRead, 0, 0), kStatusOk);
    EXPECT_FALSE(file.Delete());  // an open file is not deleted
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(file.Delete());
    // The object keeps its path after the deletion, so this looks for the file again and fails to
    // find it.
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ(file.GetLastError(), kFileErrorCannotOpen);
    EXPECT_FALSE(file.Delete());
}

TEST_F(DiskFileTest, WritesToAFullStorageReportStorageFull) {
    // On Linux every write to /dev/full fails for lack of space, so no disk has to be filled.
    std::filesystem::create_symlink("/dev/full", Host("full.dat"));
    DiskFile file;
    Name(file, u"\\full.dat");
    ASSERT_EQ(file.Open(kFileKindData, kFileModeWrite, 0, 0), kStatusOk);
    // Too large to wait in the stream's buffer, so the failure shows in Write itself.
    std::string block(64 * 1024, 'x');
    EXPECT_FALSE(file.Write(block.data(), static_cast<int>(block.size())));
    EXPECT_EQ(file.GetLastError(), kFileErrorStorageFull);
    EXPECT_TRUE(file.HasWriteFailed());
    file.Close();
    // A small write stays in the stream's buffer: closing finds the full
    // storage.
    ASSERT_EQ(file.Open(kFileKindData, kFileModeWrite, 0, 0), kStatusOk);
    // Opening again clears the mark left by the earlier failed write.
    EXPECT_FALSE(file.HasWriteFailed());
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetLastError(), kFileErrorCloseFailed);
}

TEST_F(DiskFileTest, CommitOfAnOpenFileKeepsItsContent) {
    DiskFile file;
    Name(file, u"\\c.txt");
    ASSERT_EQ(file.Open(kFileKindText, kFileModeWrite, 0, 0), kStatusOk);
    ASSERT_TRUE(file.Write("abc", 3));
    // Commit has to leave the file open and its position at the end, or "def" would not land after
    // "abc".
    EXPECT_EQ(file.Commit(), kStatusOk);
    ASSERT_TRUE(file.Write("def", 3));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadHostFile(Host("c.txt")), "abcdef");
    // On a closed file Commit also succeeds and leaves it closed. It must not reopen it in the
    // last mode used, since writing mode would empty it.
    EXPECT_EQ(file.Commit(), kStatusOk);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadHostFile(Host("c.txt")), "abcdef");
}

TEST_F(DiskFileTest, NamePartsOfPaths) {
    // The name starts after the last backslash, or after a drive colon when there is no backslash,
    // so the colon in "a:b" stays in the name. The extension starts at the first dot of the name,
    // which gives "tar.gz". A path without a folder yields the root, and a bare drive gains a
    // backslash.
    struct Case {
        const char16_t* path;
        const char16_t* name;       // null: no name
        const char16_t* folder;     // null: unset folder
        const char16_t* extension;  // null: none
    } cases[] = {
        {u"\\a\\b\\file.tar.gz", u"file.tar.gz", u"\\a\\b\\", u"tar.gz"},
        {u"C:name.txt", u"name.txt", u"C:\\", u"txt"},
        {u"\\dir\\a:b", u"a:b", u"\\dir\\", nullptr},
        {u"plain", u"plain", u"\\", nullptr},
        {u"\\folder\\", nullptr, u"\\folder\\", nullptr},
    };
    for (const Case& c : cases) {
        DiskFile file;
        file.SetPath(c.path);
        char16_t name[260];
        EXPECT_EQ(file.GetFileName(name), c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(std::u16string(name), c.name);
        }
        Folder folder;
        file.GetFolderOf(folder);
        EXPECT_TRUE(folder.IsSet());
        EXPECT_EQ(std::u16string(folder.GetPath().Text()), c.folder);
        const char16_t* extension = file.GetExtension();
        // A null pointer cannot become a string, so "-" stands for a missing extension on both
        // sides.
        EXPECT_EQ(extension ? std::u16string(extension) : u"-", c.extension ? c.extension : u"-");
        EXPECT_EQ(file.GetTypeByExtension(), nullptr);
    }
    DiskFile empty;
    Folder folder;
    folder.SetPath(u"\\x");
    // A file without a path must clear the folder it is given, not leave the old "\x" in it.
    empty.GetFolderOf(folder);
    EXPECT_FALSE(folder.IsSet());
    EXPECT_FALSE(empty.PathNamesFile());
}

TEST(MemoryFile, ReadsLinesAndSeeksInsideItsData) {
    MemoryFile file;
    ASSERT_EQ(file.SetData("ab\ncd", 5), 0);
    ASSERT_EQ(file.Open(0, kFileModeRead, 0, 0), 0);
    UniString line;
    ASSERT_TRUE(file.ReadLine(line, 100));
    EXPECT_EQ(std::u16string(line.Text()), u"ab\n");
    // The limit counts characters without a terminator here: 1 gives "c", while the 4 given to
    // ReadTextLine on a disk file gave 3.
    ASSERT_TRUE(file.ReadLine(line, 1));
    EXPECT_EQ(std::u16string(line.Text()), u"c");
    char buffer[4] = {};
    // Only 'd' is left, and a short read still succeeds; BytesRead tells how much arrived. Only a
    // read that starts at the end fails.
    EXPECT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ(file.BytesRead(), 1);
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_FALSE(file.Read(buffer, 1));
    EXPECT_EQ(file.GetLastError(), kFileErrorEndOfFile);
    // From the end, a memory file counts backwards with a positive offset, where a disk file takes
    // a negative one: 5 - 2 = 3, the index of 'c'.
    EXPECT_TRUE(file.Seek(2, kSeekFromEnd));
    EXPECT_TRUE(file.Read(buffer, 1));
    EXPECT_EQ(buffer[0], 'c');
    EXPECT_FALSE(file.Seek(9, kSeekFromStart));
    // One byte was still unread before the refused seek, so the failure itself leaves the file at
    // its end.
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_FALSE(file.WriteLine(line));
    EXPECT_EQ(file.GetPath(), nullptr);
    ASSERT_TRUE(file.Close());
    // A closed file counts as being at its end, and asking records the error checked next.
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_EQ(file.GetLastError(), kFileErrorNotOpen);
}

TEST_F(DiskFileTest, ClonesKeepTheirTypeAndRefuseOthers) {
    DiskFile disk;
    Name(disk, u"\\x.ini");
    // The caller owns the new object and has to delete it, as done at the end of the test.
    AbstractFile* copy = CloneFileObject(disk);
    EXPECT_EQ(copy->GetType(), kFileTypeDisk);
    EXPECT_EQ(std::u16string(copy->GetPath()), u"\\x.ini");
    MemoryFile memory;
    ASSERT_EQ(memory.SetData("12", 2), 0);
    AbstractFile* memory_copy = CloneFileObject(memory);
    ASSERT_EQ(memory_copy->Open(0, kFileModeRead, 0, 0), 0);
    char buffer[2];
    EXPECT_TRUE(memory_copy->Read(buffer, 2));
    EXPECT_EQ(buffer[1], '2');
    try {
        // Copying between different file types throws the status as an int, because CopyFrom's
        // result is not what reports it.
        copy->CopyFrom(memory);
        ADD_FAILURE() << "no status thrown";
    } catch (int status) {
        EXPECT_EQ(status, kStatusWrongState);
    }
    delete copy;
    delete memory_copy;
}

}  // namespace
}  // namespace velka
