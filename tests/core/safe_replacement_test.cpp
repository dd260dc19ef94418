/*
 * Drives the safe writing and replacing of files with a fault at a chosen step, then checks on the
 * host's disk that the target is whole and which files remain. FailOneStep, once installed as the
 * hook, answers the fault that two globals hold for one step. WriteTarget runs the full path: a
 * writer for the target, a temporary file from it, one line, a close, then Finish. Other tests
 * call ReplaceFileSafely, CommitRecordFile or CreateTempFile directly. An installed hook stays
 * until it is replaced, so each test's hook has to be taken out again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_fault_injection.h"
#include "core/files/file_kind.h"
#include "core/files/folder.h"
#include "core/files/replace_file_safely.h"
#include "core/files/safe_file_writer.h"
#include "core/files/temp_file.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "file_test_support.h"

namespace velka {
namespace {

// The hook is handed the step and nothing else, so the choice of what fails lies in globals. The
// step counts only while GlobalFailingFault is not kNone, so a test sets both.
FileStep GlobalFailingStep;
FileFault GlobalFailingFault = FileFault::kNone;

// Keeps no count: a step that runs several times during one write gets the fault every time, not
// just the first.
FileFault FailOneStep(FileStep step) {
    return step == GlobalFailingStep ? GlobalFailingFault : FileFault::kNone;
}

class SafeReplacementTest : public DeviceRootTest {
protected:
    // Also runs after an ASSERT has cut a test short. The hook goes first, so that a fault still
    // set cannot disturb the base class's clean-up or the next test.
    void TearDown() override {
        SetFileFaultHook(nullptr);
        DeviceRootTest::TearDown();
    }

    // Writes "new content" over \data\target.txt through a safe writer and
    // answers the status of the whole write, thrown statuses included.
    int WriteTarget() {
        // Declared outside the try because the writer holds its address: the writer is destroyed
        // first, on a throw as well, and the target outlives it.
        DiskFile target;
        target.SetPath(u"\\data\\target.txt");
        try {
            SafeFileWriter writer(&target);
            DiskFile* temp = writer.GetFile(kFileKindText, 1);
            UniString line;
            line.SetTextOrThrow(u"new content");
            // The results of WriteLine and Close are not looked at here. A failure in either has
            // to come out of Finish as its status, or as a thrown one.
            temp->WriteLine(line);
            temp->Close();
            return writer.Finish();
        } catch (int status) {
            return status;
        }
    }
};

TEST_F(SafeReplacementTest, TheTargetTakesTheNewContentAndNoTemporaryFileStays) {
    MakeFile("data/target.txt", "old content\n");
    EXPECT_EQ(WriteTarget(), kStatusOk);
    EXPECT_EQ(ReadHostFile(Host("data/target.txt")), "new content\n");
    // The listing joins the names of the folder's entries, so a left-over temporary file would
    // make the string longer and fail the comparison.
    EXPECT_EQ(ListHostFolder(Host("data")), "target.txt");
}

TEST_F(SafeReplacementTest, AMissingTargetIsCreated) {
    std::filesystem::create_directories(Host("data"));
    // There is no old file to keep or to delete in this case, and that must not count as a
    // failure.
    EXPECT_EQ(WriteTarget(), kStatusOk);
    EXPECT_EQ(ReadHostFile(Host("data/target.txt")), "new content\n");
    EXPECT_EQ(ListHostFolder(Host("data")), "target.txt");
}

// Every step of writing and replacing fails once, as on a full storage, and
// once as if the program stopped there: the target's name must always reach
// the old or the new content whole.
TEST_F(SafeReplacementTest, AFailureOrCrashAtAnyStepLeavesOldOrNewWhole) {
    // By kDeleteOld the new content already has the target's name and only tidying up is left; a
    // fault at any earlier step must leave the old content. A crash at kMoveNew is the strictest
    // row: nothing is put right afterwards, so keeping the old file must not have taken it away
    // from the target's name.
    struct Case {
        FileStep step;
        bool new_content_expected;  // the target holds the new content afterwards
    } cases[] = {
        {FileStep::kCreateTemp, false}, {FileStep::kWrite, false},   {FileStep::kClose, false},
        {FileStep::kCommit, false},     {FileStep::kKeepOld, false}, {FileStep::kMoveNew, false},
        {FileStep::kDeleteOld, true},
    };
    SetFileFaultHook(FailOneStep);
    for (const Case& c : cases) {
        for (FileFault fault : {FileFault::kFail, FileFault::kCrash}) {
            // A crash round may leave temporary files behind, which would spoil the listing of the
            // next round.
            std::filesystem::remove_all(Host("data"));
            MakeFile("data/target.txt", "old content\n");
            GlobalFailingStep = c.step;
            GlobalFailingFault = fault;
            int status = WriteTarget();
            // Packs both loop values into one number for the failure message: step value 3 with
            // fault value 2 would show as 32.
            SCOPED_TRACE(static_cast<int>(c.step) * 10 + static_cast<int>(fault));
            // Holds for kDeleteOld too: the caller gets an error even though the new content is in
            // place, so a negative status does not prove that the target is unchanged.
            EXPECT_LT(status, 0);
            EXPECT_EQ(ReadHostFile(Host("data/target.txt")), c.new_content_expected ? "new content\n" : "old content\n");
            // A failure cleans up after itself; only a crash may leave the
            // kept old file or the new file under a temporary name.
            if (fault == FileFault::kFail && c.step != FileStep::kDeleteOld) {
                // A failed kDeleteOld is left out, since the old file that could not be deleted
                // may still be there.
                EXPECT_EQ(ListHostFolder(Host("data")), "target.txt");
            }
        }
    }
}

// Writing what the target holds already leaves the target alone: no step
// after the write runs (each would fail here), the target keeps its file
// and no temporary file stays; the same for a direct replacement.
TEST_F(SafeReplacementTest, NewContentTheSameAsTheTargetsLeavesTheTargetAlone) {
    MakeFile("data/target.txt", "new content\n");
    // The inode number tells whether the name still reaches the same file. Comparing the content
    // could not show that, as the replacement would hold the same bytes.
    struct ::stat before {};
    ASSERT_EQ(::stat(Host("data/target.txt").c_str(), &before), 0);
    // Creating, writing and closing the temporary file stay possible, because the new content has
    // to exist before it can be compared.
    SetFileFaultHook([](FileStep step) {
        return step == FileStep::kCommit || step == FileStep::kKeepOld || step == FileStep::kMoveNew ||
                       step == FileStep::kDeleteOld
                   ? FileFault::kFail
                   : FileFault::kNone;
    });
    EXPECT_EQ(WriteTarget(), kStatusOk);
    MakeFile("data/target.new", "new content\n");
    // The new file is used up although nothing is replaced: the listing below no longer shows
    // target.new.
    EXPECT_EQ(ReplaceFileSafely(u"\\data", u"target.txt", u"target.new", u"target.old"), kStatusOk);
    // Has to go before the last part, where a real replacement needs the steps that fail under
    // this hook.
    SetFileFaultHook(nullptr);
    struct ::stat after {};
    ASSERT_EQ(::stat(Host("data/target.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the target was replaced";
    EXPECT_EQ(ReadHostFile(Host("data/target.txt")), "new content\n");
    EXPECT_EQ(ListHostFolder(Host("data")), "target.txt");

    // One byte more is a change.
    MakeFile("data/target.new", "new content\n!");
    EXPECT_EQ(ReplaceFileSafely(u"\\data", u"target.txt", u"target.new", u"target.old"), kStatusOk);
    EXPECT_EQ(ReadHostFile(Host("data/target.txt")), "new content\n!");
    EXPECT_EQ(ListHostFolder(Host("data")), "target.txt");
}

TEST_F(SafeReplacementTest, FinishAfterAFailedWriteKeepsTheTarget) {
    MakeFile("data/target.txt", "old content\n");
    DiskFile target;
    target.SetPath(u"\\data\\target.txt");
    SafeFileWriter writer(&target);
    // The test does not delete this file; the writer that gave it out keeps charge of it.
    DiskFile* temp = writer.GetFile(kFileKindText, 1);
    GlobalFailingStep = FileStep::kWrite;
    GlobalFailingFault = FileFault::kFail;
    SetFileFaultHook(FailOneStep);
    EXPECT_FALSE(temp->Write("x", 1));
    // Without the hook the later steps could all succeed, so Finish must refuse because of the
    // earlier failed write and not because of a new fault.
    SetFileFaultHook(nullptr);
    EXPECT_EQ(temp->GetLastError(), kFileErrorStorageFull);
    EXPECT_EQ(writer.Finish(), kStatusFailed);
    EXPECT_EQ(ReadHostFile(Host("data/target.txt")), "old content\n");
    EXPECT_EQ(ListHostFolder(Host("data")), "target.txt");
}

// A record file written under a new name replaces its target only when
// every write and the close went through: a full storage at either keeps
// the old file and removes the new one.
TEST_F(SafeReplacementTest, ARecordFileReplacesItsTargetOnlyWhenWhollyWritten) {
    for (FileStep step : {FileStep::kWrite, FileStep::kClose, FileStep::kMoveNew}) {
        SCOPED_TRACE(static_cast<int>(step));
        std::filesystem::remove_all(Host("data"));
        MakeFile("data/records.dat", "old records");
        // Made with new and not deleted in this test: once OpenForWriting has taken it, the file
        // is left to records.
        auto* file = new DiskFile();
        file->SetPath(u"\\data\\records.new");
        ASSERT_EQ(file->Open(kFileKindData, kFileModeWrite, 0, 0), kStatusOk);
        RecordFile records;
        ASSERT_TRUE(records.OpenForWriting(file, 1, 1, 2));
        // The fault is set only after the file is open, so that opening goes through and the fault
        // falls on what follows.
        GlobalFailingStep = step;
        GlobalFailingFault = FileFault::kFail;
        SetFileFaultHook(FailOneStep);
        TaggedRecord record(5);
        record.AddString("payload");
        (void)records.WriteRecord(record);
        // The answer of WriteRecord is dropped above, so CommitRecordFile has to notice a failed
        // write by itself. At kMoveNew the records are complete and it is the replacement that
        // fails.
        const int status = CommitRecordFile(records, u"\\data", u"records.dat", u"records.new", u"records.old");
        SetFileFaultHook(nullptr);
        EXPECT_LT(status, 0);
        EXPECT_EQ(ReadHostFile(Host("data/records.dat")), "old records");
        EXPECT_EQ(ListHostFolder(Host("data")), "records.dat");
    }
    // Without a fault the new records take the target's place.
    std::filesystem::remove_all(Host("data"));
    MakeFile("data/records.dat", "old records");
    auto* file = new DiskFile();
    file->SetPath(u"\\data\\records.new");
    ASSERT_EQ(file->Open(kFileKindData, kFileModeWrite, 0, 0), kStatusOk);
    RecordFile records;
    ASSERT_TRUE(records.OpenForWriting(file, 1, 1, 2));
    TaggedRecord record(5);
    record.AddString("payload");
    EXPECT_TRUE(records.WriteRecord(record));
    EXPECT_EQ(CommitRecordFile(records, u"\\data", u"records.dat", u"records.new", u"records.old"), kStatusOk);
    // Searches for the text instead of comparing the whole file, so the test does not depend on
    // how records are laid out.
    EXPECT_NE(ReadHostFile(Host("data/records.dat")).find("payload"), std::string::npos);
    EXPECT_EQ(ListHostFolder(Host("data")), "records.dat");
}

TEST_F(SafeReplacementTest, TheWriterNeedsAClosedDiskFileTarget) {
    MakeFile("data/target.txt", "old");
    DiskFile target;
    target.SetPath(u"\\data\\target.txt");
    ASSERT_EQ(target.Open(kFileKindText, kFileModeRead, 0, 0), kStatusOk);
    // The constructor takes an open target, and a null one below, without complaint; the check
    // comes in GetFile, which throws the status.
    SafeFileWriter open_target(&target);
    try {
        open_target.GetFile(kFileKindText, 1);
        // Without this line a GetFile that throws nothing would let the test pass.
        ADD_FAILURE() << "an open target was written";
    } catch (int status) {
        EXPECT_EQ(status, kStatusWrongState);
    }
    SafeFileWriter no_target(nullptr);
    try {
        no_target.GetFile(kFileKindText, 1);
        ADD_FAILURE() << "no target was written";
    } catch (int status) {
        EXPECT_EQ(status, kStatusMissingArgument);
    }
}

TEST_F(SafeReplacementTest, ReplaceFileSafelyChecksItsNames) {
    MakeFile("f/a", "a");
    MakeFile("f/b", "b");
    EXPECT_EQ(ReplaceFileSafely(u"\\f", u"a", u"", u"t"), kStatusFailed);
    EXPECT_EQ(ReplaceFileSafely(u"\\f", nullptr, u"b", u"t"), kStatusFailed);
    std::u16string long_name(1020, u'x');
    // No file has this name of 1020 characters. The answer is kStatusOk and both files stay, so
    // that status alone does not prove that a replacement took place.
    EXPECT_EQ(ReplaceFileSafely(u"\\f", u"a", long_name.c_str(), u"t"), kStatusOk);
    EXPECT_EQ(ListHostFolder(Host("f")), "a b");
    // A closing backslash on the folder is accepted. Afterwards b has become a, and neither b nor
    // a.old remains.
    EXPECT_EQ(ReplaceFileSafely(u"\\f\\", u"a", u"b", u"a.old"), kStatusOk);
    EXPECT_EQ(ListHostFolder(Host("f")), "a");
    EXPECT_EQ(ReadHostFile(Host("f/a")), "b");
}

TEST_F(SafeReplacementTest, TemporaryNamesTakeTheirPrefixFromTheKind) {
    std::filesystem::create_directories(Host("t"));
    Folder folder;
    folder.SetPath(u"\\t");
    // Of the kinds listed, only kFileKindHtml has a prefix of its own; the others share vkr.
    struct Case {
        int kind;
        const char16_t* prefix;
    } cases[] = {{kFileKindHtml, u"htm"}, {kFileKindNone, u"vkr"}, {kFileKindHotlist, u"vkr"}, {kFileKindIni, u"vkr"},
                 {kFileKindJpeg, u"vkr"}, {kFileKindTempFiles, u"vkr"}};
    for (const Case& c : cases) {
        DiskFile* file = CreateTempFile(folder, c.kind, 1);
        std::u16string path = file->GetPath();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the path begins with the folder and the prefix, as in \t\htm.
        EXPECT_EQ(path.rfind(std::u16string(u"\\t\\") + c.prefix, 0), 0u) << c.kind;
        EXPECT_TRUE(file->IsOpen());
        EXPECT_EQ(file->GetMode(), kFileModeWrite);
        // The caller owns both the object and the file on disk: close it, delete the file, then
        // free the object.
        file->Close();
        EXPECT_TRUE(file->Delete());
        delete file;
    }
    Folder missing;
    missing.SetPath(u"\\none");
    try {
        // The delete frees the file in case the call wrongly succeeds; when it throws, there is
        // nothing to free.
        delete CreateTempFile(missing, kFileKindText, 1);
        ADD_FAILURE() << "a temporary file without a folder";
    } catch (int status) {
        EXPECT_EQ(status, kStatusFailed);
    }
}

}  // namespace
}  // namespace velka
