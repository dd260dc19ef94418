#pragma once

namespace velka {

// A source of UTF-16 text handed out piece by piece.
class TextInputStream {
public:
    // 1 while more text can come.
    virtual int MoreData() = 0;
    // 0 after a failure.
    virtual bool IsOk() = 0;
    // The next piece and its size in bytes, or null with size 0; valid
    // until the next call.
    virtual const char16_t* GetData(int& size) = 0;
    virtual ~TextInputStream() = default;
};

}  // namespace velka
