#pragma once

#include <cstdint>
#include <memory>

#include "url/loading/data_stream.h"

namespace velka {

class CharsetDecoder;
class CharsetDetector;
class WindowPort;

// The decoding stream that converts a text document's charset into UTF-16
// for a content reader. The decoder is chosen from the first bytes (the
// window's forced encoding, the URL's charset, the document's declaration,
// statistics); while no charset is known for the URL and none is forced,
// every byte is also shown to a charset detector, whose decision the reader
// compares with the decoder's charset once the input ends.
class CharsetDecoderStream : public DataStream {
public:
    // Raw bytes gathered before conversion.
    static constexpr std::uint32_t kInputSize = 8064;

    // Null window: the reader's consumer's window applies.
    explicit CharsetDecoderStream(WindowPort* window);
    ~CharsetDecoderStream() override;

    // Allocates the input block; -2 when out of memory.
    [[nodiscard]] int Init();

    std::uint32_t Read(void* destination, std::uint32_t length, ContentReader* reader, bool& read_raw,
                       bool& more) override;
    const char* GetDecoderCharset() const override;
    const char* GetDetectedCharset() const override;
    void StopDetection() override;

    WindowPort* Window() const { return window_; }

private:
    // Pulls source bytes into the free part of the input block; answers
    // whether more source will come.
    bool FillInput(ContentReader* reader, bool& read_raw);
    // Starts detection unless the URL has a charset or one is forced.
    void StartDetection(ContentReader* reader);

    std::unique_ptr<CharsetDecoder> decoder_;
    std::unique_ptr<CharsetDetector> detector_;
    std::unique_ptr<std::uint8_t[]> input_;
    std::uint32_t input_used_ = 0;
    bool detect_ = true;
    bool first_ = true;
    bool source_ended_ = false;
    WindowPort* window_;
};

// The encoding that the window forces (without a window, the preference),
// or null when it forces none or asks for automatic detection.
const char* ForcedEncodingOf(const WindowPort* window);

}  // namespace velka
