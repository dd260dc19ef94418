/*
 * Turns a BMP file that arrives in pieces into rows of 32-bit colours for a listener. Decode runs
 * a state machine whose steps take the bytes they need, or ask for more and leave theirs to be
 * handed in again. The headers fix size, depth and compression; StartFrame then allocates the
 * single row buffer and announces the frame before any pixel is read. Both pixel readers fill that
 * buffer and pass it on through SendRow, which counts the rows down to the end. position_ holds
 * the file offset across calls, so that header remainders and gaps can be skipped.
 */
#include "render/decoders/bmp_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "core/status.h"
#include "render/decoders/image_header_bytes.h"
#include "render/images/image_memory.h"

namespace velka {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr std::uint32_t kWindowsHeaderBytes = 40;
constexpr int kCoreHeaderBytes = 12;
constexpr int kMaskBytes = 12;
// Information headers this long or longer hold an alpha mask at 52.
constexpr std::uint32_t kAlphaMaskHeaderBytes = 56;
// Claims the top byte of a little-endian 32-bit pixel, which is byte 3, where ConvertRow reads
// alpha.
constexpr std::uint32_t kAlphaMask = 0xFF000000;
// The most pixels a bitmap may claim (50 x 2^20).
constexpr std::uint64_t kLargestPixelCount = 52428800;

enum Compression : std::uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// Each channel must lie in 0 to 255, or it would spill into its neighbour: 0x12, 0x34, 0x56 gives
// 0xFF123456.
std::uint32_t Opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return kOpaqueBlack | (red << 16) | (green << 8) | blue;
}

// A 5-bit value with its top bits repeated below it.
std::uint32_t Widen5(std::uint32_t value) {
    // Repeating the top bits makes the range reach both ends: 31 gives 248 + 7 = 255, 16 gives 128
    // + 4 = 132, and 0 stays 0.
    value &= 0x1F;
    return value * 8 + value / 4;
}

}  // namespace

// Answers a negative status, 0 when done, or with more_follows the number of bytes at the end of
// data that were not taken. The caller must put those at the front of the next call's data, since
// position_ counts only taken bytes.
int BmpDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    // A failure sticks: later calls answer the same status without touching the data.
    if (status_ < 0) return status_;
    if (step_ == Step::kDone) return kStatusOk;
    int at = 0;
    bool need_more = false;
    while (!need_more && step_ != Step::kDone) {
        const std::uint8_t* p = data + at;
        const int available = length - at;
        int taken = 0;
        switch (step_) {
            case Step::kFileHeader: taken = ReadFileHeader(p, available, need_more); break;
            case Step::kInfoHeader: taken = ReadInfoHeader(p, available, need_more); break;
            case Step::kMasks: taken = ReadMasks(p, available, need_more); break;
            case Step::kPalette: taken = ReadPalette(p, available, need_more); break;
            case Step::kGap: {
                // Bytes between the palette and the pixels are skipped, also
                // over several calls.
                std::int64_t gap = static_cast<std::int64_t>(pixel_offset_) - position_;
                // The gap is negative when the pixel offset lies before the current position; then
                // nothing is skipped and the pixels start right here. With an offset of 138,
                // position 54 and 50 bytes available, 50 are taken now and 34 in a later call.
                taken = static_cast<int>(std::clamp<std::int64_t>(gap, 0, available));
                if (taken < gap)
                    need_more = true;
                else
                    step_ = Step::kPixels;
                break;
            }
            case Step::kPixels:
                taken = compression_ == kRle8 || compression_ == kRle4 ? ReadRle(p, available)
                                                                        : ReadPlainRows(p, available);
                // The pixel readers take every whole row or code they can, so stopping short of
                // the last row means that data ran out.
                need_more = step_ != Step::kDone;
                break;
            case Step::kDone: break;
        }
        if (taken < 0) {
            status_ = taken;
            return taken;
        }
        at += taken;
        position_ += taken;
    }
    if (step_ != Step::kDone) {
        if (more_follows) return length - at;
        // A file cut in its pixels ends as far as it got; one cut before
        // them is no image.
        if (step_ != Step::kPixels) {
            status_ = kStatusFailed;
            return status_;
        }
        step_ = Step::kDone;
    }
    if (listener_) listener_->OnDone();
    return kStatusOk;
}

int BmpDecoder::ReadFileHeader(const std::uint8_t* p, int available, bool& need_more) {
    if (available < kFileHeaderBytes) {
        need_more = true;
        return 0;
    }
    file_size_ = ReadLittleEndian32(p + 2);
    pixel_offset_ = ReadLittleEndian32(p + 10);
    step_ = Step::kInfoHeader;
    return kFileHeaderBytes;
}

// Takes only 12 or 40 bytes even of a longer header; the rest is left for the later steps. With
// 16-bit bit fields the masks are the 12 bytes after the first 40, whether they belong to a longer
// header or follow a short one.
int BmpDecoder::ReadInfoHeader(const std::uint8_t* p, int available, bool& need_more) {
    if (available < 4) {
        need_more = true;
        return 0;
    }
    header_size_ = ReadLittleEndian32(p);
    core_header_ = header_size_ < kWindowsHeaderBytes;
    const int size = core_header_ ? kCoreHeaderBytes : static_cast<int>(kWindowsHeaderBytes);
    const bool alpha_mask = header_size_ >= kAlphaMaskHeaderBytes;
    // The alpha mask ends at byte 56, so a header that has one is awaited up to there although
    // only 40 bytes of it are taken.
    if (available < (alpha_mask ? static_cast<int>(kAlphaMaskHeaderBytes) : size)) {
        need_more = true;
        return 0;
    }
    if (core_header_) {
        width_ = ReadLittleEndian16(p + 4);
        height_ = ReadLittleEndian16(p + 6);
        planes_ = ReadLittleEndian16(p + 8);
        bits_ = ReadLittleEndian16(p + 10);
    } else {
        width_ = static_cast<std::int32_t>(ReadLittleEndian32(p + 4));
        height_ = static_cast<std::int32_t>(ReadLittleEndian32(p + 8));
        planes_ = ReadLittleEndian16(p + 12);
        bits_ = ReadLittleEndian16(p + 14);
        compression_ = ReadLittleEndian32(p + 16);
        colours_used_ = ReadLittleEndian32(p + 32);
        // 32-bit bit fields whose alpha mask takes the fourth byte carry
        // alpha there.
        alpha_ = bits_ == 32 && compression_ == kBitFields && alpha_mask && ReadLittleEndian32(p + 52) == kAlphaMask;
    }
    // Must run while height_ still has its sign: it refuses INT_MIN, which std::abs cannot
    // represent, and run lengths stored top-down.
    VELKA_RETURN_IF_FAILED(CheckHeader());
    top_down_ = height_ < 0;
    height_ = std::abs(height_);
    if (bits_ == 16 && compression_ == kBitFields) {
        step_ = Step::kMasks;
    } else {
        VELKA_RETURN_IF_FAILED(StartFrame());
        step_ = Step::kPalette;
    }
    return size;
}

int BmpDecoder::CheckHeader() const {
    if (width_ <= 0 || height_ == 0 || height_ == INT_MIN) return kStatusFailed;
    const auto rows = static_cast<std::uint64_t>(std::abs(height_));
    // Multiplied in 64 bits, as two 32-bit sizes can overflow an int before the limit is applied.
    const auto pixels = static_cast<std::uint64_t>(width_) * rows;
    if (pixels > kLargestPixelCount || compression_ > kBitFields) return kStatusFailed;
    if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32) return kStatusFailed;
    // Run lengths exist for 8 and 4 bits only, stored bottom-up.
    if (compression_ == kRle8 && bits_ != 8) return kStatusFailed;
    if (compression_ == kRle4 && bits_ != 4) return kStatusFailed;
    if ((compression_ == kRle8 || compression_ == kRle4) && height_ < 0) return kStatusFailed;
    // Compares the unpadded pixel bytes with the size the file header states, not with the bytes
    // received: 100 x 100 at 24 bits and one plane needs a stated size of at least 30000.
    if (compression_ == kPlain &&
        static_cast<std::uint64_t>(bits_) * static_cast<std::uint64_t>(planes_) * pixels / 8 > file_size_)
        return kStatusFailed;
    return kStatusOk;
}

int BmpDecoder::ReadMasks(const std::uint8_t* p, int available, bool& need_more) {
    if (available < kMaskBytes) {
        need_more = true;
        return 0;
    }
    red_mask_ = ReadLittleEndian32(p);
    green_mask_ = ReadLittleEndian32(p + 4);
    blue_mask_ = ReadLittleEndian32(p + 8);
    VELKA_RETURN_IF_FAILED(StartFrame());
    step_ = Step::kPalette;
    return kMaskBytes;
}

// Needs the final, positive height_, and runs once per file, after the masks when there are any.
// The memory test counts the whole image plus one row, although only one row is allocated here.
int BmpDecoder::StartFrame() {
    const std::int64_t bytes = static_cast<std::int64_t>(width_) * 4 * (static_cast<std::int64_t>(height_) + 1);
    if (!IsAffordableImageMemory(bytes)) return kStatusOutOfMemory;
    // Zeroed because a run-length row may be sent before all its pixels were written.
    row_buffer_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width_)]());
    if (!row_buffer_) return kStatusOutOfMemory;
    // Bottom-up files store the lowest row first, so row_ starts at height - 1 and counts down.
    row_ = top_down_ ? 0 : height_ - 1;
    rows_left_ = height_;
    frame_started_ = true;
    if (!listener_) return kStatusOk;
    static_cast<void>(listener_->OnSize(width_, height_));
    ImageFrameInfo info;
    info.width = width_;
    info.height = height_;
    info.unordered_rows = top_down_ ? 0 : 1;
    info.bits_per_pixel = bits_;
    info.alpha = alpha_ ? 1 : 0;
    listener_->OnFrameStart(info);
    return kStatusOk;
}

int BmpDecoder::ReadPalette(const std::uint8_t* p, int available, bool& need_more) {
    if (bits_ > 8) {
        step_ = Step::kGap;
        return 0;
    }
    // The palette follows the whole information header, whatever its
    // version.
    if (!core_header_) {
        // What is left of a long header: one of 124 bytes leaves 14 + 124 - 54 = 84. Once they are
        // skipped the step stays kPalette, and the next pass finds a rest of 0 and reads the
        // entries.
        std::int64_t rest = kFileHeaderBytes + static_cast<std::int64_t>(header_size_) - position_;
        if (rest > 0) {
            int skipped = static_cast<int>(std::min<std::int64_t>(rest, available));
            need_more = skipped < rest;
            return skipped;
        }
    }
    const int most = 1 << bits_;
    // A count of 0 stands for the full palette of the depth, such as 16 entries at 4 bits; larger
    // counts are cut to it.
    const int entries =
        colours_used_ ? static_cast<int>(std::min<std::uint32_t>(colours_used_, static_cast<std::uint32_t>(most))) : most;
    const int entry_size = core_header_ ? 3 : 4;
    if (available < entries * entry_size) {
        need_more = true;
        return 0;
    }
    // Fills all 256 places, so that every index of up to 8 bits finds a colour.
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* entry = p + i * entry_size;
        palette_[i] = i < entries ? Opaque(entry[2], entry[1], entry[0]) : kOpaqueBlack;
    }
    step_ = Step::kGap;
    return entries * entry_size;
}

int BmpDecoder::ReadPlainRows(const std::uint8_t* p, int available) {
    // Stored rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives (120 + 31)
    // / 32 * 4 = 16 bytes.
    const std::int64_t row_bytes = (static_cast<std::int64_t>(bits_) * width_ + 31) / 32 * 4;
    int at = 0;
    // Only whole rows are taken; the start of an incomplete one is left for the next call.
    while (rows_left_ > 0 && available - at >= row_bytes) {
        ConvertRow(p + at);
        at += static_cast<int>(row_bytes);
        SendRow();
    }
    if (!rows_left_) step_ = Step::kDone;
    return at;
}

void BmpDecoder::ConvertRow(const std::uint8_t* p) {
    std::uint32_t* out = row_buffer_.get();
    switch (bits_) {
        case 1:
        case 4:
        case 8: {
            const int per_byte = 8 / bits_;
            const int mask = (1 << bits_) - 1;
            for (int x = 0; x < width_; ++x) {
                // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1 with
                // shift 8 - 1 - 2 = 5; at 4 bits, even x has shift 4 and odd x shift 0.
                int shift = 8 - bits_ - (x % per_byte) * bits_;
                out[x] = palette_[(p[x / per_byte] >> shift) & mask];
            }
            break;
        }
        case 16: {
            // 5-5-5 when green has the 5-5-5 mask, else 5-6-5 of which green
            // keeps its top five bits.
            const bool five_five_five = green_mask_ == 0x03E0;
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t value = static_cast<std::uint32_t>(ReadLittleEndian16(p + x * 2));
                // The shifts bring each channel down to five bits for Widen5: red 0x7C00 >> 10 and
                // 0xF800 >> 11 are both 31. Blue already sits at the bottom.
                const std::uint32_t red = (value & red_mask_) >> (five_five_five ? 10 : 11);
                const std::uint32_t green = (value & green_mask_) >> (five_five_five ? 5 : 6);
                out[x] = Opaque(Widen5(red), Widen5(green), Widen5(value & blue_mask_));
            }
            break;
        }
        default: {
            // Blue, green, red; the fourth byte of a 32-bit pixel is its
            // alpha when the header says so, else not used.
            const int step = bits_ / 8;
            for (int x = 0; x < width_; ++x) {
                const std::uint8_t* pixel = p + x * step;
                out[x] = Opaque(pixel[2], pixel[1], pixel[0]);
                // alpha_ is set for 32-bit pixels only, so a 24-bit pixel never reads a fourth
                // byte.
                if (alpha_) out[x] = (out[x] & 0x00FFFFFF) | (static_cast<std::uint32_t>(pixel[3]) << 24);
            }
            break;
        }
    }
}

// The listener gets the shared row buffer, which the next row overwrites. column_ is left alone,
// so run-length callers reset it themselves.
bool BmpDecoder::SendRow() {
    if (listener_) listener_->OnLineReady(row_buffer_.get(), row_, 1);
    row_ += top_down_ ? 1 : -1;
    return --rows_left_ > 0;
}

// Fills from column_ up to but not including end_column, cut to the width; column_ never moves
// back.
void BmpDecoder::FillRow(int end_column, std::uint32_t colour) {
    end_column = std::min(end_column, width_);
    if (column_ < end_column) std::fill(row_buffer_.get() + column_, row_buffer_.get() + end_column, colour);
    column_ = std::max(column_, end_column);
}

// Pairs of bytes: a run of one or two alternating indices, or after a 0
// an escape: end of line, end of bitmap, a move (delta) or a run of
// literal indices padded to an even byte count. Rows keep what the row
// before left where nothing writes them.
int BmpDecoder::ReadRle(const std::uint8_t* p, int available) {
    const bool four_bits = compression_ == kRle4;
    int at = 0;
    // Each code is taken whole or not at all: the breaks below leave at on its first byte, so the
    // next call reads it from the start.
    while (step_ != Step::kDone && available - at >= 2) {
        const int count = p[at];
        const int value = p[at + 1];
        if (count > 0) {
            // Pixels past the right edge are dropped, not carried into the next row. At 4 bits,
            // count 5 with value 0x3A gives the indices 3, 10, 3, 10, 3.
            for (int i = 0; i < count && column_ < width_; ++i) {
                int index = four_bits ? (i % 2 ? value & 0x0F : value >> 4) : value;
                row_buffer_[column_++] = palette_[index];
            }
            at += 2;
        } else if (value == 0 || value == 1) {
            at += 2;
            // SendRow comes first in the test, so that an end of bitmap also sends the row in
            // progress.
            if (!SendRow() || value == 1) step_ = Step::kDone;
            column_ = 0;
        } else if (value == 2) {
            if (available - at < 4) break;
            // Worked out before the loop, which resets column_. From column 10, a move of 5 right
            // and 2 rows on fills the rest of this row and all of the next with colour 0, then
            // columns 0 to 14 of the third.
            const int target = column_ + p[at + 2];
            const int rows = p[at + 3];
            at += 4;
            for (int i = 0; i < rows && step_ != Step::kDone; ++i) {
                FillRow(width_, palette_[0]);
                if (!SendRow()) step_ = Step::kDone;
                column_ = 0;
            }
            if (step_ != Step::kDone) FillRow(target, palette_[0]);
        } else {
            // Five literal indices take 3 bytes at 4 bits, padded to 4, or 5 bytes at 8 bits,
            // padded to 6; the two code bytes come on top.
            const int bytes = four_bits ? (value + 1) / 2 : value;
            const int padded = (bytes + 1) & ~1;
            if (available - at < 2 + padded) break;
            const std::uint8_t* indices = p + at + 2;
            for (int i = 0; i < value && column_ < width_; ++i) {
                int index = four_bits ? (i % 2 ? indices[i / 2] & 0x0F : indices[i / 2] >> 4) : indices[i];
                row_buffer_[column_++] = palette_[index];
            }
            at += 2 + padded;
        }
    }
    return at;
}

}  // namespace velka
