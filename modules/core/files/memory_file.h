#pragma once

#include "core/files/abstract_file.h"

namespace velka {

// A read-only file over a block of memory that it owns.
class MemoryFile : public AbstractFile {
public:
    MemoryFile() = default;
    ~MemoryFile() override;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the content by a copy of size bytes; -2 when out of memory.
    [[nodiscard]] int SetData(const void* data, int size);

    void CopyFrom(const AbstractFile& other) override;
    // The mode becomes the open state; mode 1 also goes back to the start.
    [[nodiscard]] int Open(int kind, int mode, int open_flags, int text_flag) override;
    bool ReadLine(UniString& out, int max_bytes) override;
    // Only clears the open state.
    bool Close() override;
    bool WriteLine(const UniText& text) override;
    const char16_t* GetPath() const override { return nullptr; }
    int GetLastError() const override { return last_error_; }
    bool IsOpen() const override { return mode_ != kFileModeClosed; }
    bool Read(void* buffer, int n) override;
    bool Seek(long offset, int origin) override;
    int BytesRead() const override { return bytes_read_; }
    int GetType() const override { return kFileTypeMemory; }
    bool EndOfFile() override;

private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
    int last_error_ = kFileErrorNone;
    int bytes_read_ = 0;
    int mode_ = kFileModeClosed;
    int position_ = 0;
};

}  // namespace velka
