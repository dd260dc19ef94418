#pragma once

#include <cstdint>
#include <cstdio>

#include "core/files/abstract_file.h"
#include "core/files/folder.h"
#include "core/text/uni_string.h"

namespace velka {

class SettingsFile;

// The stream mode text an open asks for: "r", "w", "r+", "a", "a+" or "w+"
// by mode, then "b" or "t", then "c" (commit) for modes 2 to 4 with the
// commit flag. False for a mode or text flag outside the table.
bool MakeStreamMode(int mode, int text_flag, int commit_flag, char16_t (&out)[8]);

// The index where the name part of a path starts: after the last backslash,
// or after a colon that is the path's first separator ("C:name").
int NameStartOf(const UniText& path);

// A file of the device's storage over a buffered C runtime stream, named by
// its full path (a folder path followed by the file name).
class DiskFile : public AbstractFile {
public:
    DiskFile() = default;
    ~DiskFile() override;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // AbstractFile
    void CopyFrom(const AbstractFile& other) override;
    [[nodiscard]] int Open(int kind, int mode, int open_flags, int text_flag) override;
    bool ReadLine(UniString& out, int max_bytes) override;
    bool Close() override;
    bool WriteLine(const UniText& text) override;
    const char16_t* GetPath() const override { return path_.Text(); }
    int GetLastError() const override { return last_error_; }
    bool IsOpen() const override { return stream_ != nullptr; }
    bool Read(void* buffer, int n) override;
    bool Seek(long offset, int origin) override;
    int BytesRead() const override { return bytes_read_; }
    int GetType() const override { return kFileTypeDisk; }
    bool EndOfFile() override;

    // Copies kind and path of another DiskFile; this file stays closed.
    virtual void CopyState(const DiskFile& other);
    // Copies the name part of the path into a buffer of 260 characters.
    virtual bool GetFileName(char16_t* buffer);
    // The real open; the commit flag makes Flush force the data to storage.
    [[nodiscard]] virtual int OpenFile(int kind, int mode, int open_flags, int text_flag, int commit_flag);
    virtual bool Exists();
    virtual bool SeekFromStart(long offset) { return Seek(offset, kSeekFromStart); }
    virtual bool SeekFromCurrent(long offset) { return Seek(offset, kSeekFromCurrent); }
    virtual bool SeekFromEnd(long offset) { return Seek(offset, kSeekFromEnd); }
    // The length in bytes, the position kept; -1 in out on failure.
    virtual bool GetFileLength(long& out);
    // A call this file type does not serve: error 2, 0.
    virtual int NotSupported();
    virtual bool Write(const void* buffer, int n);
    // Reads at most max_bytes - 1 bytes of one line and removes its "\n";
    // with skip_rest the rest of a longer line is dropped. Latin-1 or UTF-8.
    virtual bool ReadTextLine(UniString& out, int max_bytes, bool skip_rest, bool latin1);
    virtual bool ReadUInt16BE(std::uint16_t& out);
    virtual bool ReadUInt32BE(std::uint32_t& out);
    virtual bool WriteByte(int value);
    virtual bool WriteUInt16BE(std::uint16_t value);
    virtual bool WriteUInt32BE(std::uint32_t value);
    // The MIME type of the path's extension, or null.
    virtual const char16_t* GetTypeByExtension();
    virtual bool Delete();
    // Renames within the same folder; a name that exists is refused (4).
    virtual bool Rename(const char16_t* new_name);
    virtual bool Flush();
    // The position, -1 when closed.
    virtual long GetPosition();
    // Forces the written data to storage: 0 or a negative status.
    [[nodiscard]] virtual int Commit();
    // Makes another, closed file take this file's name safely; a status.
    [[nodiscard]] virtual int ReplaceWith(DiskFile& new_file);

    // Naming. SetPath throws when the copy fails.
    void SetPath(const char16_t* path);
    void SetNameInFolder(const Folder& folder, const char16_t* name);
    void SetNameInFolderId(int folder_id, const char16_t* name);
    // The path from a string setting (default: the other file's path), cut
    // to 259 characters; throws when a copy fails.
    void ReadPathFromPrefs(SettingsFile& settings, const char16_t* section, const char16_t* key,
                           const DiskFile* default_file);
    void WritePathToPrefs(SettingsFile& settings, const char16_t* section, const char16_t* key);
    // True when the path is not empty and does not end in a backslash.
    bool PathNamesFile() const;
    // The folder part of the path as a set folder (an unset one for an empty
    // path); throws when the copy fails.
    void GetFolderOf(Folder& out) const;
    // The text after the first dot of the name part, or null.
    const char16_t* GetExtension() const;

    // A line of at most 499 bytes as a decimal number.
    bool ReadNumberLine(long& out);
    // "%d\n" of the value taken as 16 bits, or "%ld\n".
    bool WriteShortLine(int value);
    bool WriteLongLine(long value);

    int GetKind() const { return kind_; }
    int GetMode() const { return mode_; }
    int BytesWritten() const { return bytes_written_; }
    // Whether a write failed since the file was opened; unlike the last
    // error, a later successful call (such as closing) does not clear it.
    bool HasWriteFailed() const { return write_failed_; }
    void ClearLastError() { last_error_ = kFileErrorNone; }

private:
    // The index where the name part of the path starts.
    int NameStart() const;
    bool IsReadableMode() const;
    bool IsWritableMode() const { return mode_ >= kFileModeWrite && mode_ <= kFileModeReadCreate; }
    // Sets the error code of a failed stream write from errno.
    void SetWriteError();
    bool WriteFormatted(const char* format, long value);

    int last_error_ = kFileErrorNone;
    int bytes_written_ = 0;
    int bytes_read_ = 0;
    int mode_ = kFileModeClosed;
    int kind_ = 0;
    int open_flags_ = 0;
    int text_flag_ = 0;
    int commit_flag_ = 0;
    bool write_failed_ = false;
    std::FILE* stream_ = nullptr;
    UniString path_;
};

}  // namespace velka
