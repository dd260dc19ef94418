/*
 * Decodes a PNG that arrives in pieces of whatever length and reports its rows to a listener.
 * Parse is a state machine that gathers a header, a chunk header, a small chunk or a checksum
 * across calls, while image data goes on to Inflate. Inflate fills one row at a time, and
 * CompleteRow unfilters it, converts it and advances the pass. Plain rows are reported from there;
 * interlaced ones are painted into a picture whose changed rows are reported at the end of the
 * Decode call. A failure is final: its status is returned again by later calls.
 */
#include "render/decoders/png_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/records/big_endian.h"
#include "core/status.h"
#include "render/images/image_memory.h"

namespace velka {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The signature, the IHDR chunk's header, its 13 bytes and its checksum.
constexpr int kHeaderBytes = 33;
constexpr std::uint32_t kHeaderChunkLength = 13;
constexpr int kChunkHeaderBytes = 8;
constexpr int kChecksumBytes = 4;
constexpr std::uint32_t kLargestLength = 0x7FFFFFFF;
// What of a small chunk is read: a full palette, 256 alpha values, the
// gamma value. The rest of a longer chunk is skipped.
constexpr int kPaletteBytes = 768;
constexpr int kTransparencyBytes = 256;
constexpr int kGammaBytes = 4;
constexpr double kGammaUnit = 100000.0;

// Where a pass's pixels lie in the picture and the block each one fills
// while later passes are missing.
struct PassShape {
    int start_row;
    int row_step;
    int block_height;
    int start_column;
    int column_step;
    int block_width;
};

constexpr PassShape kAdam7[7] = {
    {0, 8, 8, 0, 8, 8}, {0, 8, 8, 4, 8, 4}, {4, 8, 4, 0, 4, 4}, {0, 4, 4, 2, 4, 2},
    {2, 4, 2, 0, 2, 2}, {0, 2, 2, 1, 2, 1}, {1, 2, 1, 0, 1, 1},
};
// A plain image is treated as one pass with steps of 1, so NextPass needs no formulas of its own
// for it.
constexpr PassShape kWholeImage = {0, 1, 1, 0, 1, 1};

bool IsType(const std::uint8_t* p, const char* type) {
    return std::memcmp(p, type, 4) == 0;
}

}  // namespace

PngDecoder::PngDecoder(ImageDecoderListener* listener) : listener_(listener), gather_target_(kHeaderBytes) {}

PngDecoder::~PngDecoder() {
    // The flag is set once inflateInit has succeeded, so a decoder that failed earlier has no
    // stream to end.
    if (stream_open_) inflateEnd(&stream_);
}

int PngDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    if (status_ < 0) return status_;
    // Calls after the end ignore their data and do not report OnDone a second time.
    if (done_) return kStatusOk;
    if (length > 0) {
        if (int status = Parse(data, length); status < 0) return Fail(status);
    }
    ReportTouchedRows();
    if (done_) {
        if (listener_) listener_->OnDone();
        return kStatusOk;
    }
    // The data ended before the image was complete.
    if (!more_follows) return Fail(kStatusFailed);
    return kStatusOk;
}

int PngDecoder::Fail(int status) {
    // Rows painted before the error still reach the listener, so a damaged interlaced image shows
    // what was decoded. OnDone is not called on this path.
    ReportTouchedRows();
    status_ = status;
    done_ = true;
    return status;
}

int PngDecoder::Parse(const std::uint8_t* data, int length) {
    int at = 0;
    while (at < length && !done_) {
        if (state_ == State::kChunkData) {
            int count = static_cast<int>(std::min<std::uint32_t>(chunk_left_, static_cast<std::uint32_t>(length - at)));
            if (chunk_ == Chunk::kImageData) {
                if (colour_type_ == kPngPalette && !converter_.HasPalette())
                    held_data_.insert(held_data_.end(), data + at, data + at + count);
                else
                    VELKA_RETURN_IF_FAILED(Inflate(data + at, count));
            } else if (chunk_ != Chunk::kOther) {
                // A chunk may be longer than what is kept of it. For a gAMA chunk of 6 bytes, 4
                // are stored and the last 2 are passed over, though chunk_left_ counts them all.
                int take = std::min(count, gather_target_ - gathered_count_);
                std::memcpy(gathered_ + gathered_count_, data + at, static_cast<std::size_t>(take));
                gathered_count_ += take;
            }
            at += count;
            chunk_left_ -= static_cast<std::uint32_t>(count);
            if (!chunk_left_) VELKA_RETURN_IF_FAILED(EndChunk());
            continue;
        }
        int take = std::min(gather_target_ - gathered_count_, length - at);
        std::memcpy(gathered_ + gathered_count_, data + at, static_cast<std::size_t>(take));
        gathered_count_ += take;
        at += take;
        // The input ran out in the middle of an item. What was gathered stays, and the next call
        // goes on from there.
        if (gathered_count_ < gather_target_) break;
        switch (state_) {
            case State::kHeader: VELKA_RETURN_IF_FAILED(ReadHeader()); break;
            case State::kChunkHeader: BeginChunk(); break;
            case State::kChecksum:
                state_ = State::kChunkHeader;
                gathered_count_ = 0;
                gather_target_ = kChunkHeaderBytes;
                break;
            default: break;
        }
        // The image data ended before the image was complete.
        if (state_ == State::kImageEnd) return kStatusFailed;
        // An empty chunk has no bytes to wait for, so it is ended at once and its checksum is
        // gathered next.
        if (state_ == State::kChunkData && !chunk_left_) VELKA_RETURN_IF_FAILED(EndChunk());
    }
    return kStatusOk;
}

int PngDecoder::ReadHeader() {
    const std::uint8_t* p = gathered_;
    if (std::memcmp(p, kSignature, sizeof kSignature) != 0) return kStatusFailed;
    if (GetBigEndian(p + 8, 4) != kHeaderChunkLength || !IsType(p + 12, "IHDR")) return kStatusFailed;
    std::uint32_t width = GetBigEndian(p + 16, 4);
    std::uint32_t height = GetBigEndian(p + 20, 4);
    bit_depth_ = p[24];
    colour_type_ = p[25];
    // Compression and filter method 0 are the only ones; interlace 0 or 1.
    if (width == 0 || height == 0 || width > kLargestLength || height > kLargestLength) return kStatusFailed;
    // This check also keeps later code within its limits: it leaves a known channel count and a
    // depth of 1, 2, 4, 8 or 16.
    if (!IsPngDepthAllowed(colour_type_, bit_depth_) || p[26] != 0 || p[27] != 0 || p[28] > 1) return kStatusFailed;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    interlaced_ = p[28] == 1;
    converter_.SetFormat(colour_type_, bit_depth_);

    const int bits_per_pixel = bit_depth_ * PngChannels(colour_type_);
    // The filters look back by whole bytes: 16-bit RGB has 48 bits and a distance of 6, while a
    // 1-bit pixel is rounded up to 1.
    pixel_distance_ = (bits_per_pixel + 7) / 8;
    // The extra byte is for the filter type. Ten pixels of 1 bit take 2 bytes, so the row is
    // stored in 3.
    const std::int64_t widest_row = (static_cast<std::int64_t>(width_) * bits_per_pixel + 7) / 8 + 1;
    // The rows, the picture of an interlaced image and the frame bitmap the
    // listener makes: a size no memory holds fails before anything is made.
    const std::int64_t picture = static_cast<std::int64_t>(width_) * height_ * 4;
    std::int64_t bytes = widest_row * 2 + static_cast<std::int64_t>(width_) * 4 + picture;
    if (interlaced_) bytes += picture;
    if (!IsAffordableImageMemory(bytes)) return kStatusOutOfMemory;
    row_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(widest_row)]);
    previous_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(widest_row)]);
    pixels_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width_)]);
    if (interlaced_)
        picture_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width_) * height_]());
    // The arrays are made with nothrow, so a failed allocation shows up here as a null pointer.
    if (!row_ || !previous_ || !pixels_ || (interlaced_ && !picture_)) return kStatusOutOfMemory;

    if (int result = inflateInit(&stream_); result != Z_OK)
        return result == Z_MEM_ERROR ? kStatusOutOfMemory : kStatusFailed;
    stream_open_ = true;
    // NextPass adds 1 before it looks, so -1 leads to the first pass. It clears previous_, so the
    // rows must have been allocated by now.
    pass_ = -1;
    NextPass();
    state_ = State::kChunkHeader;
    gathered_count_ = 0;
    gather_target_ = kChunkHeaderBytes;
    return kStatusOk;
}

void PngDecoder::BeginChunk() {
    chunk_left_ = GetBigEndian(gathered_, 4);
    const std::uint8_t* type = gathered_ + 4;
    gathered_count_ = 0;
    gather_target_ = 0;
    state_ = State::kChunkData;
    // Chunks that match none of the branches below keep this kind, and their data is skipped.
    chunk_ = Chunk::kOther;
    // A length past 2^31 - 1 is no PNG chunk's.
    if (chunk_left_ > kLargestLength) {
        state_ = State::kImageEnd;
        return;
    }
    // Chunks that describe the pixels count only before the first row.
    if (IsType(type, "IDAT")) {
        chunk_ = Chunk::kImageData;
    } else if (IsType(type, "IEND")) {
        state_ = State::kImageEnd;
    } else if (frame_started_) {
        // The palette and gamma tables were built when the first row was complete, so a later
        // chunk could no longer change the pixels evenly.
        return;
    } else if (IsType(type, "PLTE") && colour_type_ == kPngPalette && !converter_.HasPalette()) {
        chunk_ = Chunk::kPalette;
        gather_target_ = kPaletteBytes;
    } else if (IsType(type, "gAMA")) {
        chunk_ = Chunk::kGamma;
        gather_target_ = kGammaBytes;
    } else if (IsType(type, "tRNS")) {
        chunk_ = Chunk::kTransparency;
        gather_target_ = kTransparencyBytes;
    }
}

int PngDecoder::EndChunk() {
    switch (chunk_) {
        case Chunk::kPalette:
            // Whole entries of 3 bytes count: 770 bytes cannot be gathered, and 11 gathered bytes
            // make 3 entries with 2 bytes left unused.
            converter_.SetPalette(gathered_, gathered_count_ / 3);
            if (!held_data_.empty()) {
                std::vector<std::uint8_t> held;
                // The swap empties the member, so the held bytes are inflated once and freed when
                // this block ends. The palette is set first because the rows completed here are
                // converted with it.
                held.swap(held_data_);
                VELKA_RETURN_IF_FAILED(Inflate(held.data(), static_cast<int>(held.size())));
            }
            break;
        case Chunk::kGamma:
            // A gamma of 0 is no gamma.
            if (gathered_count_ == kGammaBytes && GetBigEndian(gathered_, 4))
                converter_.SetFileGamma(GetBigEndian(gathered_, 4) / kGammaUnit);
            break;
        case Chunk::kTransparency: converter_.SetTransparency(gathered_, gathered_count_); break;
        default: break;
    }
    state_ = State::kChecksum;
    gathered_count_ = 0;
    gather_target_ = kChecksumBytes;
    return kStatusOk;
}

int PngDecoder::Inflate(const std::uint8_t* data, int length) {
    if (stream_ended_) return kStatusOk;
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(length);
    while (!done_) {
        // Each pass has rows of its own length.
        const int stored_row = row_bytes_ + 1;
        // The pointer is fetched again on each turn because CompleteRow swaps the two row buffers.
        // row_filled_ lets a row that was cut off by the end of the input go on where it stopped.
        stream_.next_out = row_.get() + row_filled_;
        stream_.avail_out = static_cast<uInt>(stored_row - row_filled_);
        int result = inflate(&stream_, Z_SYNC_FLUSH);
        if (result == Z_MEM_ERROR) return kStatusOutOfMemory;
        // Z_BUF_ERROR means that zlib could make no progress, as when the input is used up. That
        // is normal here and ends the loop below until more data comes.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return kStatusFailed;
        row_filled_ = stored_row - static_cast<int>(stream_.avail_out);
        if (row_filled_ == stored_row) {
            VELKA_RETURN_IF_FAILED(CompleteRow());
            // zlib may hold more output even when its input is used up, so the loop goes on until
            // a row stays unfilled or the image is done.
            continue;
        }
        if (result == Z_STREAM_END) stream_ended_ = true;
        break;
    }
    return kStatusOk;
}

int PngDecoder::CompleteRow() {
    // The filter byte at the front of previous_ is skipped, so both rows are compared from their
    // first sample byte.
    UnfilterPngRow(row_.get(), previous_.get() + 1, row_bytes_, pixel_distance_);
    // Starting the frame with the first complete row leaves time for the chunks that set palette,
    // transparency and gamma.
    if (!frame_started_) VELKA_RETURN_IF_FAILED(StartFrame());
    converter_.Convert(row_.get() + 1, pass_width_, pixels_.get());
    if (interlaced_)
        FillBlocks(pass_row_);
    else if (listener_)
        listener_->OnLineReady(pixels_.get(), pass_row_, 1);
    // The unfiltered row becomes the one above the next. This must come before NextPass, which
    // clears previous_; swapping afterwards would bring the old pass's row back.
    std::swap(row_, previous_);
    row_filled_ = 0;
    if (++pass_row_ == pass_rows_) NextPass();
    return kStatusOk;
}

int PngDecoder::StartFrame() {
    frame_started_ = true;
    converter_.Prepare();
    if (!listener_) return kStatusOk;
    static_cast<void>(listener_->OnSize(width_, height_));
    ImageFrameInfo info;
    info.width = width_;
    info.height = height_;
    // Interlaced images come pass by pass; every PNG says so alike.
    info.unordered_rows = 1;
    info.alpha = converter_.HasTransparency() ? 1 : 0;
    info.bits_per_pixel = bit_depth_ * PngChannels(colour_type_);
    listener_->OnFrameStart(info);
    return kStatusOk;
}

void PngDecoder::NextPass() {
    const int passes = interlaced_ ? 7 : 1;
    for (++pass_; pass_ < passes; ++pass_) {
        const PassShape& shape = interlaced_ ? kAdam7[pass_] : kWholeImage;
        // Rounds up the number of columns the pass reaches. In the second pass, which starts at
        // column 4 with step 8, a width of 5 gives 1 pixel and a width of 4 gives 0, so that pass
        // is skipped.
        pass_width_ = static_cast<int>((static_cast<std::int64_t>(width_) + shape.column_step - shape.start_column - 1) /
                                       shape.column_step);
        pass_rows_ = static_cast<int>((static_cast<std::int64_t>(height_) + shape.row_step - shape.start_row - 1) /
                                      shape.row_step);
        if (pass_width_ > 0 && pass_rows_ > 0) break;
    }
    if (pass_ >= passes) {
        done_ = true;
        return;
    }
    pass_row_ = 0;
    row_filled_ = 0;
    row_bytes_ = static_cast<int>((static_cast<std::int64_t>(pass_width_) * bit_depth_ * PngChannels(colour_type_) + 7) / 8);
    // The first row of a pass has no row above it, and the filters then count those bytes as 0.
    std::memset(previous_.get(), 0, static_cast<std::size_t>(row_bytes_) + 1);
}

// Each pixel of the pass fills its block; the rows below it in the block
// were equal to its row before this pass, so they take a copy.
void PngDecoder::FillBlocks(int pass_row) {
    const PassShape& shape = kAdam7[pass_];
    const int y = shape.start_row + pass_row * shape.row_step;
    const int block_end = std::min(height_, y + shape.block_height);
    std::uint32_t* line = picture_.get() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < pass_width_; ++x) {
        int left = shape.start_column + x * shape.column_step;
        // Blocks are cut off at the picture's edge: in a picture 20 wide, the first pass's third
        // pixel fills columns 16 to 19 instead of 16 to 23.
        int right = std::min(width_, left + shape.block_width);
        std::fill(line + left, line + right, pixels_[x]);
    }
    for (int below = y + 1; below < block_end; ++below)
        std::memcpy(picture_.get() + static_cast<std::size_t>(below) * width_, line, static_cast<std::size_t>(width_) * 4);
    // An empty range has equal ends. One span covers the whole call, so unchanged rows between two
    // painted blocks are reported as well.
    if (touched_begin_ == touched_end_) {
        touched_begin_ = y;
        touched_end_ = block_end;
    } else {
        touched_begin_ = std::min(touched_begin_, y);
        touched_end_ = std::max(touched_end_, block_end);
    }
}

void PngDecoder::ReportTouchedRows() {
    if (listener_)
        for (int y = touched_begin_; y < touched_end_; ++y)
            listener_->OnLineReady(picture_.get() + static_cast<std::size_t>(y) * width_, y, 1);
    // The range is emptied even without a listener, so one set later is not told of these rows.
    // For plain images it stays empty, and picture_, which is null then, is not read.
    touched_begin_ = touched_end_ = 0;
}

}  // namespace velka
