/*
 * Implements a file on disk over one C stream, together with the work on its path. OpenFile sets
 * up the stream, the mode and the counters; transfers and seeks need that stream, while Delete and
 * ReplaceWith refuse to run with it open. Results come back as a boolean or a status, with the
 * reason usually left in last_error_ and the byte counts in bytes_read_ and bytes_written_, which
 * the next transfer overwrites. The big-endian and number methods are built on Read, Write and
 * ReadLine. Path methods split path_ at the index that NameStartOf finds.
 */
#include "core/files/disk_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/allocation.h"
#include "core/files/file_fault_injection.h"
#include "core/files/file_kind.h"
#include "core/files/folder_table.h"
#include "core/files/mime_type_lookup.h"
#include "core/files/replace_file_safely.h"
#include "core/files/same_file_content.h"
#include "core/files/temp_file.h"
#include "core/settings/settings_file.h"
#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/number_text.h"
#include "platform/clib/file_access.h"
#include "platform/clib/path_normalizer.h"

namespace velka {

namespace {

// The program-wide 8-bit line buffer, grown to the largest line asked for
// and kept until program exit.
ByteString GlobalLineBuffer;

// Indexed by the open mode, so the order must follow the mode constants. MakeStreamMode checks the
// range before it reads an entry.
constexpr const char16_t* kStreamModes[] = {nullptr, u"r", u"w", u"r+", u"a", u"a+", u"w+"};

}  // namespace

// Adds "t" or "b" to the base mode, and "c" for a commit in the modes from kFileModeWrite to
// kFileModeAppend. A two-letter base with both additions and the terminator takes 5 of the 8
// units.
bool MakeStreamMode(int mode, int text_flag, int commit_flag, char16_t (&out)[8]) {
    if (mode < kFileModeRead || mode > kFileModeReadCreate || (text_flag != 0 && text_flag != 1)) return false;
    std::u16string_view base = kStreamModes[mode];
    std::size_t length = base.copy(out, base.size());
    out[length++] = text_flag ? u't' : u'b';
    if (commit_flag && mode >= kFileModeWrite && mode <= kFileModeAppend) out[length++] = u'c';
    out[length] = 0;
    return true;
}

int DiskFile::NameStart() const {
    return NameStartOf(path_);
}

// The result of closing is lost here; a caller that must know whether buffered data was written
// has to call Close first.
DiskFile::~DiskFile() {
    if (stream_) std::fclose(stream_);
}

void DiskFile::CopyFrom(const AbstractFile& other) {
    // The cast below is valid only for a DiskFile, so the type is checked before it.
    if (other.GetType() != kFileTypeDisk) ThrowStatus(kStatusWrongState);
    CopyState(static_cast<const DiskFile&>(other));
}

// Takes over the kind and the path only. The stream and its mode stay with the other file, so the
// copy does not share an open stream.
void DiskFile::CopyState(const DiskFile& other) {
    if (&other == this) return;
    kind_ = other.kind_;
    if (other.path_.Text()) path_.SetOrThrow(other.path_);
    else path_.Empty();
}

int DiskFile::Open(int kind, int mode, int open_flags, int text_flag) {
    return OpenFile(kind, mode, open_flags, text_flag, 0);
}

// The byte counters restart even if a later check fails, but the mode, kind and flags are stored
// only once the stream is open. An already open file is refused before anything but the error code
// changes.
int DiskFile::OpenFile(int kind, int mode, int open_flags, int text_flag, int commit_flag) {
    if (stream_) {
        last_error_ = kFileErrorAlreadyOpen;
        return kStatusFailed;
    }
    bytes_written_ = 0;
    bytes_read_ = 0;
    char16_t stream_mode[8];
    if (!MakeStreamMode(mode, text_flag, commit_flag, stream_mode)) {
        last_error_ = kFileErrorBadArgument;
        return kStatusFailed;
    }
    if (path_.IsEmpty()) {
        last_error_ = kFileErrorCannotOpen;
        return kStatusFailed;
    }
    if (open_flags < 0 || open_flags > 3) {
        last_error_ = kFileErrorBadArgument;
        return kStatusFailed;
    }
    stream_ = clib::uni_fopen(path_.Text(), stream_mode);
    if (!stream_) {
        // errno is read directly after the open, before another library call can change it.
        if (errno == ENOMEM) return kStatusOutOfMemory;
        last_error_ = kFileErrorCannotOpen;
        return kStatusCannotRead;
    }
    mode_ = mode;
    write_failed_ = false;
    kind_ = kind;
    open_flags_ = open_flags;
    text_flag_ = text_flag;
    commit_flag_ = commit_flag;
    last_error_ = kFileErrorNone;
    return kStatusOk;
}

bool DiskFile::IsReadableMode() const {
    return mode_ == kFileModeRead || mode_ == kFileModeReadWrite || mode_ == kFileModeReadAppend ||
           mode_ == kFileModeReadCreate;
}

// A short read is a success, so callers compare bytes_read_ with n. With 4 bytes left, a request
// for 10 answers true with bytes_read_ 4, and the next one answers false with kFileErrorEndOfFile.
// A request for 0 bytes succeeds.
bool DiskFile::Read(void* buffer, int n) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    if (!IsReadableMode() || !buffer || n < 0) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    bytes_read_ = static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(n), stream_));
    if (bytes_read_ == 0 && n > 0) {
        last_error_ = std::feof(stream_) ? kFileErrorEndOfFile : kFileErrorReadFailed;
        return false;
    }
    last_error_ = kFileErrorNone;
    return true;
}

// A line longer than max_bytes comes in pieces: with max_bytes 4, "abcdef" and its line end give
// "abcd" first, then "ef" with the line end.
bool DiskFile::ReadLine(UniString& out, int max_bytes) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    if (!IsReadableMode() || max_bytes < 1) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    // fgets counts the terminator in its size, hence the extra byte. The buffer is shared by all
    // DiskFile objects, so its text is converted into out before another read can reuse it.
    char* buffer = GlobalLineBuffer.ReserveOrThrow(max_bytes + 1);
    if (!std::fgets(buffer, max_bytes + 1, stream_)) {
        bytes_read_ = 0;
        last_error_ = std::feof(stream_) ? kFileErrorEndOfFile : kFileErrorReadFailed;
        return false;
    }
    bytes_read_ = static_cast<int>(std::strlen(buffer));
    out.SetUtf8OrThrow(buffer, bytes_read_);
    last_error_ = kFileErrorNone;
    return true;
}

// Unlike ReadLine it drops the line end and takes at most max_bytes - 1 bytes into the text. With
// max_bytes 5 and skip_rest, the line "abcdefg" gives "abcd"; the remaining three letters and the
// line end are read and discarded, so bytes_read_ is 8. Without skip_rest the next call goes on at
// "efg".
bool DiskFile::ReadTextLine(UniString& out, int max_bytes, bool skip_rest, bool latin1) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    if (max_bytes < 2) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    char* buffer = GlobalLineBuffer.ReserveOrThrow(max_bytes + 1);
    if (!std::fgets(buffer, max_bytes, stream_)) {
        bytes_read_ = 0;
        last_error_ = std::feof(stream_) ? kFileErrorEndOfFile : kFileErrorReadFailed;
        return false;
    }
    int length = static_cast<int>(std::strlen(buffer));
    bytes_read_ = length;
    bool ended = length > 0 && buffer[length - 1] == '\n';
    if (ended) buffer[--length] = 0;
    // A last line without a line end has already met the end of the file and leaves nothing to
    // skip.
    if (!ended && skip_rest && !std::feof(stream_)) {
        int c;
        while ((c = std::fgetc(stream_)) != EOF) {
            ++bytes_read_;
            if (c == '\n') break;
        }
    }
    if (latin1) out.SetLatin1NOrThrow(buffer, length);
    else if (length == 0) out.SetTextOrThrow(u"");
    else out.SetUtf8OrThrow(buffer, length);
    last_error_ = kFileErrorNone;
    return true;
}

// The high byte comes first: 0x12, 0x34 give 0x1234. When only one byte is left the answer is
// false and out stays 0.
bool DiskFile::ReadUInt16BE(std::uint16_t& out) {
    unsigned char bytes[2];
    out = 0;
    if (!Read(bytes, 2) || bytes_read_ != 2) return false;
    out = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    return true;
}

bool DiskFile::ReadUInt32BE(std::uint32_t& out) {
    unsigned char bytes[4];
    out = 0;
    if (!Read(bytes, 4) || bytes_read_ != 4) return false;
    // Each byte is widened to unsigned before its shift; as a signed int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    out = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
          static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    return true;
}

// Must run directly after the failed write, while errno still holds its reason.
void DiskFile::SetWriteError() {
    last_error_ = errno == EACCES ? kFileErrorAccessDenied : errno == ENOSPC ? kFileErrorStorageFull : kFileErrorWriteFailed;
}

// A failure also sets write_failed_, which later successful writes leave set and the next
// successful open clears.
bool DiskFile::Write(const void* buffer, int n) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    if (!IsWritableMode() || (!buffer && n > 0) || n < 0) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    // An injected fault is reported as full storage before any byte reaches the stream.
    if (CheckFileStep(FileStep::kWrite) != FileFault::kNone) {
        bytes_written_ = 0;
        last_error_ = kFileErrorStorageFull;
        write_failed_ = true;
        return false;
    }
    // Success means that the stream took the bytes. They may still be in its buffer, so a storage
    // error can first show in Flush or Close.
    bytes_written_ = static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(n), stream_));
    if (bytes_written_ < n && std::ferror(stream_)) {
        SetWriteError();
        write_failed_ = true;
        return false;
    }
    last_error_ = kFileErrorNone;
    return true;
}

// The text and the line end are two writes, so bytes_written_ is set again at the end to cover
// both: "abc" gives 4, an empty text 1. If the second write fails, the text has already gone out.
bool DiskFile::WriteLine(const UniText& text) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    if (!IsWritableMode()) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    int length = 0;
    if (!text.IsEmpty()) {
        char* utf8 = text.ToUtf8OrThrow();
        length = static_cast<int>(std::strlen(utf8));
        bool written = Write(utf8, length);
        // Freed before the result is tested, so that the failing path releases the converted text
        // too.
        Deallocate(utf8);
        if (!written) return false;
    }
    if (!Write("\n", 1)) return false;
    bytes_written_ = length + 1;
    return true;
}

// Only the low eight bits are written: 0x141 gives the byte 0x41.
bool DiskFile::WriteByte(int value) {
    unsigned char byte = static_cast<unsigned char>(value);
    return Write(&byte, 1);
}

bool DiskFile::WriteUInt16BE(std::uint16_t value) {
    unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return Write(bytes, 2);
}

// The shifts fix the byte order, high byte first, whatever the order of the machine; ReadUInt32BE
// reads it back.
bool DiskFile::WriteUInt32BE(std::uint32_t value) {
    unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                              static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return Write(bytes, 4);
}

// The format must take exactly one long and give at most 31 characters, because snprintf answers
// the full length even when it cuts the text. "%ld" with a line end needs at most 21 characters
// for a 64-bit value.
bool DiskFile::WriteFormatted(const char* format, long value) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    char text[32];
    int length = std::snprintf(text, sizeof text, format, value);
    return Write(text, length);
}

// The value is narrowed to 16 bits before it is printed, so 40000 is written as -25536.
bool DiskFile::WriteShortLine(int value) {
    return WriteFormatted("%ld\n", static_cast<std::int16_t>(value));
}

bool DiskFile::WriteLongLine(long value) {
    return WriteFormatted("%ld\n", value);
}

bool DiskFile::ReadNumberLine(long& out) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    UniString line;
    if (!ReadLine(line, 499)) {
        // Replaces the reason that ReadLine left, so the end of the file also shows as
        // kFileErrorBadArgument here.
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    out = UniStrToL(line.Text(), nullptr, 10);
    return true;
}

bool DiskFile::Seek(long offset, int origin) {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    // Offsets that point before the start or past the end are refused. From the current position
    // both directions are passed on and fseek decides.
    if ((origin == kSeekFromStart && offset < 0) || (origin == kSeekFromEnd && offset > 0)) {
        last_error_ = kFileErrorSeekWrongSide;
        return false;
    }
    int whence = origin == kSeekFromStart ? SEEK_SET : origin == kSeekFromEnd ? SEEK_END : origin == kSeekFromCurrent ? SEEK_CUR : -1;
    if (whence < 0) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    if (std::fseek(stream_, offset, whence) != 0) {
        last_error_ = kFileErrorSeekFailed;
        return false;
    }
    last_error_ = kFileErrorNone;
    return true;
}

// Measures by seeking to the end and back: at position 10 of a 300-byte file, out becomes 300 and
// the position is 10 again. The successful seeks also clear the stream's end-of-file mark.
bool DiskFile::GetFileLength(long& out) {
    out = -1;
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    long position = std::ftell(stream_);
    if (position < 0) {
        last_error_ = kFileErrorSeekFailed;
        return false;
    }
    long length = std::fseek(stream_, 0, SEEK_END) == 0 ? std::ftell(stream_) : -1;
    // Going back is tried even when the length could not be taken, so that a failed measurement
    // does not move the reader if it can be helped.
    bool restored = std::fseek(stream_, position, SEEK_SET) == 0;
    if (length < 0 || !restored) {
        last_error_ = kFileErrorSeekFailed;
        return false;
    }
    out = length;
    last_error_ = kFileErrorNone;
    return true;
}

long DiskFile::GetPosition() {
    return stream_ ? std::ftell(stream_) : -1;
}

bool DiskFile::EndOfFile() {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return true;
    }
    // The mark is set by a read that runs into the end, not by reaching it: after reading exactly
    // the last byte the answer is still false.
    return std::feof(stream_) != 0;
}

bool DiskFile::Flush() {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    // fflush hands the buffered data to the system; for a file opened with the commit flag
    // CommitStream is used, which also forces it to storage.
    int result = commit_flag_ ? clib::CommitStream(stream_) : std::fflush(stream_);
    if (result != 0) {
        last_error_ = kFileErrorEndOfFile;
        return false;
    }
    last_error_ = kFileErrorNone;
    return true;
}

bool DiskFile::Close() {
    if (!stream_) {
        last_error_ = kFileErrorNotOpen;
        return false;
    }
    mode_ = kFileModeClosed;
    bool failed = CheckFileStep(FileStep::kClose) != FileFault::kNone;
    // fclose stands left of the "or" so that it runs even after an injected fault. The stream is
    // gone after fclose whatever it answers, so stream_ is cleared in both cases.
    failed = std::fclose(stream_) != 0 || failed;
    stream_ = nullptr;
    last_error_ = failed ? kFileErrorCloseFailed : kFileErrorNone;
    return !failed;
}

int DiskFile::Commit() {
    if (CheckFileStep(FileStep::kCommit) != FileFault::kNone) return kStatusFailed;
    // The host can force an open stream's data to storage directly, so an
    // open file is never closed and opened again (which would empty a file
    // open for writing).
    if (stream_) return clib::CommitStream(stream_) == 0 ? kStatusOk : kStatusFailed;
    // A closed file is opened just for the commit and closed again; a failing close turns the
    // result into a failure.
    VELKA_RETURN_IF_FAILED(OpenFile(kFileKindCommitData, kFileModeReadWrite, 0, 0, 1));
    int result = clib::CommitStream(stream_) == 0 ? kStatusOk : kStatusFailed;
    if (!Close()) result = kStatusFailed;
    return result;
}

// False does not prove that the name is free: a file to which access is denied also gives false,
// with the reason in last_error_. Running out of memory throws, since the question is then
// undecided.
bool DiskFile::Exists() {
    if (path_.IsEmpty()) {
        last_error_ = kFileErrorCannotOpen;
        return false;
    }
    if (clib::uni_access(path_.Text(), 4) == 0) {
        last_error_ = kFileErrorNone;
        return true;
    }
    if (errno == ENOMEM) ThrowStatus(kStatusOutOfMemory);
    last_error_ = errno == EACCES ? kFileErrorAccessDenied : errno == ENAMETOOLONG ? kFileErrorPathTooLong : kFileErrorCannotOpen;
    return false;
}

// The path is kept after the deletion, so the object can still supply the name, as ReplaceWith
// needs for its temporary file.
bool DiskFile::Delete() {
    if (stream_) return false;
    if (clib::uni_remove(path_.Text()) != 0) {
        last_error_ = kFileErrorCannotOpen;
        return false;
    }
    last_error_ = kFileErrorNone;
    return true;
}

// The name starts after the last backslash or, when no backslash came before it, after the first
// colon. "C:\dir\a.txt" gives 2 at the colon, then 3, then 7; "C:a.txt" gives 2 and "a.txt" gives
// 0. A forward slash does not separate.
int NameStartOf(const UniText& path) {
    const char16_t* text = path.Text();
    int length = path.Length();
    int start = 0;
    bool backslash_seen = false;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'\\') {
            start = i + 1;
            backslash_seen = true;
        } else if (text[i] == u':' && !backslash_seen && start == 0) {
            start = i + 1;
        }
    }
    return start;
}

bool DiskFile::PathNamesFile() const {
    int length = path_.Length();
    return length > 0 && path_.CharAt(length - 1) != u'\\';
}

// The buffer must have room for kMaxPath units; a longer name is cut to fit with its terminator.
bool DiskFile::GetFileName(char16_t* buffer) {
    if (!buffer || !PathNamesFile()) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    const char16_t* name = path_.At(NameStart());
    std::size_t i = 0;
    for (; name[i] && i + 1 < clib::kMaxPath; ++i) buffer[i] = name[i];
    buffer[i] = 0;
    last_error_ = kFileErrorNone;
    return true;
}

// The extension starts behind the first dot of the name, not the last: "a.tar.gz" gives "tar.gz",
// and "a." an empty text. Dots in folder names are passed over. The answer points into path_ and
// lasts only until the path changes.
const char16_t* DiskFile::GetExtension() const {
    if (path_.IsEmpty()) return nullptr;
    for (const char16_t* p = path_.At(NameStart()); *p; ++p)
        if (*p == u'.') return p + 1;
    return nullptr;
}

const char16_t* DiskFile::GetTypeByExtension() {
    return FindMimeTypeByExtension(GetExtension());
}

void DiskFile::GetFolderOf(Folder& out) const {
    if (path_.IsEmpty()) {
        out.Clear();
        return;
    }
    UniString folder;
    // The folder keeps its closing backslash: "C:\dir\a.txt" gives the first 7 units, "C:\dir\".
    folder.SetTextNOrThrow(path_.Text(), NameStart());
    out.SetPath(folder.Text());
}

// The file stays in its folder; only the part from NameStart on is replaced. path_ takes the new
// name last, so after a failure the object still names the old file.
bool DiskFile::Rename(const char16_t* new_name) {
    if (!PathNamesFile() || !new_name || !*new_name) {
        last_error_ = kFileErrorBadArgument;
        return false;
    }
    UniString new_path;
    new_path.SetTextNOrThrow(path_.Text(), NameStart());
    new_path.AppendTextOrThrow(new_name);
    if (new_path.Length() >= static_cast<int>(clib::kMaxPath)) {
        last_error_ = kFileErrorPathTooLong;
        return false;
    }
    DiskFile target;
    target.SetPath(new_path.Text());
    if (target.Exists()) {
        last_error_ = kFileErrorNameExists;
        return false;
    }
    if (clib::uni_rename(path_.Text(), new_path.Text()) != 0) {
        last_error_ = kFileErrorCannotOpen;
        return false;
    }
    path_.SetOrThrow(new_path);
    last_error_ = kFileErrorNone;
    return true;
}

int DiskFile::ReplaceWith(DiskFile& new_file) {
    if (stream_ || new_file.stream_) return kStatusFailed;
    // New content the same as this file's: nothing to make durable or move.
    if (HaveSameContent(new_file.path_.Text(), path_.Text())) return new_file.Delete() ? kStatusOk : kStatusFailed;
    Folder folder;
    GetFolderOf(folder);
    // Reserve a free temporary name in the target's folder.
    UniString temp_path;
    {
        std::unique_ptr<DiskFile> temp(CreateTempFile(folder, kind_, 1));
        temp->Close();
        // Only the name is wanted: the file is removed so that the name is free for the
        // replacement.
        temp->Delete();
        temp_path.SetOrThrow(temp->path_);
    }
    // The new content has to be on storage before it takes the target's name; otherwise a crash
    // after the swap could leave the target without its data.
    VELKA_RETURN_IF_FAILED(new_file.Commit());
    // One folder path goes with three bare names, so new_file must lie in the same folder as this
    // file.
    return ReplaceFileSafely(folder.GetPath().Text(), path_.At(NameStart()), new_file.path_.At(new_file.NameStart()),
                             temp_path.At(NameStartOf(temp_path)));
}

void DiskFile::SetPath(const char16_t* path) {
    path_.SetTextOrThrow(path);
}

// Folder path and name are joined as they are, without adding a separator. The text is built
// aside, so path_ keeps its old value if joining throws.
void DiskFile::SetNameInFolder(const Folder& folder, const char16_t* name) {
    UniString path;
    path.SetOrThrow(folder.GetPath());
    path.AppendTextOrThrow(name);
    path_.SetOrThrow(path);
    last_error_ = kFileErrorNone;
}

void DiskFile::SetNameInFolderId(int folder_id, const char16_t* name) {
    SetNameInFolder(*GetFolder(folder_id), name);
}

void DiskFile::ReadPathFromPrefs(SettingsFile& settings, const char16_t* section, const char16_t* key,
                                 const DiskFile* default_file) {
    UniString value;
    ThrowIfFailed(settings.ReadString(section, key, value, default_file ? default_file->GetPath() : nullptr));
    // A missing value becomes an empty path, and a long one is cut to 259 units, which with the
    // terminator makes 260.
    path_.SetTextNOrThrow(value.Text() ? value.Text() : u"", value.Length() < 259 ? value.Length() : 259);
}

void DiskFile::WritePathToPrefs(SettingsFile& settings, const char16_t* section, const char16_t* key) {
    (void)settings.WriteString(section, key, path_.Text());
}

int DiskFile::NotSupported() {
    last_error_ = kFileErrorBadArgument;
    return 0;
}

}  // namespace velka
