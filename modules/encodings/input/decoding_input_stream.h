#pragma once

#include <cstdint>
#include <memory>

#include "encodings/converters/charset_decoder.h"
#include "encodings/input/text_input_stream.h"

namespace velka {

class AbstractFile;

// Reads a local file in blocks of 2048 bytes and hands out its text decoded
// to UTF-16. The charset comes from the file's first block: an HTML META or
// CSS declaration, or, for the program's own text files, a "CHARSET=" line
// or a byte-order mark; without one, ISO-8859-1 (or the system's charset for
// text files).
class DecodingInputStream final : public TextInputStream {
public:
    static constexpr int kBlockBytes = 2048;
    // Content types whose declarations the stream reads.
    static constexpr int kContentHtml = 0;
    static constexpr int kContentCss = 33;
    // Modes of InitForTextFile.
    static constexpr int kModeCharsetLine = 0;
    static constexpr int kModeByteOrderMark = 1;

    // A stream over a file (not owned, but closed by the stream), or null
    // with the status -2 (no memory for the stream) or -7 (it could not be
    // set up). With strip_mark the text loses a leading U+FEFF.
    static DecodingInputStream* Create(AbstractFile* file, int content_type, int& status, bool strip_mark);

    DecodingInputStream() = default;
    ~DecodingInputStream() override;
    DecodingInputStream(const DecodingInputStream&) = delete;
    DecodingInputStream& operator=(const DecodingInputStream&) = delete;

    // Opens the file, reads its first block and chooses the decoder by the
    // content type's declaration; a status.
    [[nodiscard]] int Init(AbstractFile* file, int content_type, bool strip_mark);
    // The same for the program's own text files, by mode.
    [[nodiscard]] int InitForTextFile(AbstractFile* file, int mode, bool strip_mark);

    int MoreData() override;
    bool IsOk() override;
    const char16_t* GetData(int& size) override;

private:
    // Opens the file and reads the first block; a status.
    [[nodiscard]] int OpenAndReadFirstBlock(AbstractFile* file, bool strip_mark);
    // Makes the decoder for a charset name (null for none); a status.
    [[nodiscard]] int CreateDecoder(const char* charset);
    void ReadBlock();

    AbstractFile* file_ = nullptr;
    std::unique_ptr<std::uint8_t[]> input_;
    int input_count_ = 0;
    int input_used_ = 0;
    std::unique_ptr<char16_t[]> output_;
    std::unique_ptr<CharsetDecoder> decoder_;
    bool error_ = false;
    bool strip_mark_ = false;
};

}  // namespace velka
