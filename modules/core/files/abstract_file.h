#pragma once

#include "core/files/file_error.h"

namespace velka {

class UniString;
class UniText;

// A file the browser reads or writes. Boolean methods never throw: they
// leave their reason in the last-error code (file_error.h).
class AbstractFile {
public:
    // Closes an open file.
    virtual ~AbstractFile() = default;
    // Copies the state of another file of the same type; another type
    // throws -9.
    virtual void CopyFrom(const AbstractFile& other) = 0;
    // Opens with a FileKind, an open mode (file_error.h), open flags (0 to 3)
    // and a text flag (0 binary, 1 text); a status.
    [[nodiscard]] virtual int Open(int kind, int mode, int open_flags, int text_flag) = 0;
    // Reads one line of at most max_bytes bytes, its line end kept, decoded
    // from UTF-8.
    virtual bool ReadLine(UniString& out, int max_bytes) = 0;
    virtual bool Close() = 0;
    // Writes the UTF-8 form of the text and one "\n".
    virtual bool WriteLine(const UniText& text) = 0;
    // The path, null for a memory file.
    virtual const char16_t* GetPath() const = 0;
    virtual int GetLastError() const = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Read(void* buffer, int n) = 0;
    // Origin: kSeekFromStart, kSeekFromEnd or kSeekFromCurrent.
    virtual bool Seek(long offset, int origin) = 0;
    virtual int BytesRead() const = 0;
    virtual int GetType() const = 0;
    // True at the end, and for a closed file.
    virtual bool EndOfFile() = 0;
};

}  // namespace velka
