#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "render/images/image_decoder.h"

namespace velka {

// Decodes JPEG files incrementally through libjpeg. The library reads
// straight from the caller's chunk and suspends where it ends: the bytes it
// has not used go back to the caller, and a skip that runs past the chunk
// is carried over to the next one, so no copy of the file is kept. Errors
// come back by a long jump and are never shown. Baseline files are decoded
// row by row; progressive ones in buffered-image mode, the picture redrawn
// once per call at the quality of the scans received so far.
class JpegDecoder final : public ImageDecoder {
public:
    explicit JpegDecoder(ImageDecoderListener* listener);
    ~JpegDecoder() override;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { listener_ = listener; }

private:
    // The library's error manager with the way back.
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump;
        int status;
    };
    // The library's source manager over the current chunk.
    struct SourceManager {
        jpeg_source_mgr base;
        JpegDecoder* decoder;
    };

    static void ErrorExit(j_common_ptr info);
    static void OutputMessage(j_common_ptr info);
    static void EmitMessage(j_common_ptr info, int level);
    static void ResetErrorManager(j_common_ptr info);
    static void InitSource(j_decompress_ptr info);
    static boolean FillInputBuffer(j_decompress_ptr info);
    static void SkipInputData(j_decompress_ptr info, long count);
    static void TermSource(j_decompress_ptr info);

    // Runs library calls with the way back set: 0, or the status of the
    // error that ended them.
    template <typename Calls>
    int Guarded(Calls calls);

    [[nodiscard]] int Create();
    void Destroy();
    // Reads the header: 1 done, 0 suspended, or a negative status.
    [[nodiscard]] int ReadHeader();
    // Starts decompressing: 1 started, 0 suspended, or a negative status.
    [[nodiscard]] int Start();
    // Sends the rows that can be decoded now: 1 when every row of the
    // output pass went out, 0 when input is missing, or a negative status.
    [[nodiscard]] int DeliverRows();
    // Takes in every scan there is data for: 1 at the end of the image,
    // 0 when input is missing, or a negative status.
    [[nodiscard]] int ConsumeScans();
    [[nodiscard]] int Fail(int status);

    ImageDecoderListener* listener_;
    jpeg_decompress_struct info_{};
    ErrorManager error_{};
    SourceManager source_{};
    bool created_ = false;
    bool done_ = false;
    bool header_read_ = false;
    bool started_ = false;
    bool buffered_ = false;
    bool output_active_ = false;
    bool new_output_pass_ = true;
    // The last scan whose data is complete and the scan the output shows.
    int complete_scan_ = 0;
    int shown_scan_ = 0;
    int status_ = 0;
    bool more_follows_ = false;
    // Bytes of the file still to be skipped when the next chunk comes.
    std::size_t skip_ = 0;
    int width_ = 0;
    int height_ = 0;
    // The row the library writes as blue, green, red and alpha bytes: the
    // 32-bit pixels of the listener.
    std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace velka
