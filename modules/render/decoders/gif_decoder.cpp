/*
 * Decodes a GIF stream that arrives in pieces and sends its frames row by row to a listener.
 * Decode calls Parse, which feeds ParseUnit one unit at a time (a header, a colour table, a
 * sub-block), and state_ names the unit expected next. An image descriptor leads to BeginFrame,
 * which builds the table from index to pixel and the row buffer, and then to ParseCodeSize, which
 * starts the LZW decoder. Decoded indices go through WriteIndices into the row buffer, and EndRow
 * sends each full row and picks the next, interlaced or not. Graphic control values wait in info_
 * for the image that follows them.
 */
#include "render/decoders/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/status.h"

namespace velka {

namespace {

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageIntroducer = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr std::uint8_t kApplicationLabel = 0xFF;
// Lower limit for a frame's delay, and the delay of frames without a graphic control.
constexpr int kSmallestDelay = 10;
constexpr int kLargestMinimumCodeSize = 11;
// A pixel value no colour has (alpha 0 but not 0): the row keeps its pixel.
constexpr std::uint32_t kKeepPixel = 1;

// Interlaced passes: the first row, the step between rows, and how many
// rows each decoded row may fill for a coarse early picture.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};
constexpr int kPassRepeat[4] = {8, 4, 2, 1};

// Little-endian; both bytes must be there.
int Read16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

// Three bytes for each of 2^(size_field + 1) colours: field 0 gives 6 bytes, field 7 gives 768.
int TableBytes(int size_field) {
    return 3 << (size_field + 1);
}

}  // namespace

GifDecoder::~GifDecoder() = default;

// With more_follows the answer is the number of bytes not taken, which the caller must hand in
// again before the new ones. On the last call a missing trailer is accepted once an image
// descriptor was seen.
int GifDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    if (length > 0 || more_follows) {
        int answer = Parse(data, length);
        if (answer < 0 || more_follows) return answer;
    }
    // The trailer has already sent OnDone by then, so it is not sent a second time.
    if (state_ == State::kDone) return kStatusOk;
    if (!first_image_seen_) return kStatusFailed;
    if (listener_) listener_->OnDone();
    state_ = State::kDone;
    return kStatusOk;
}

// A unit is taken whole or left whole. The largest is a 768-byte colour table, so a caller must be
// able to keep and extend at least that much.
int GifDecoder::Parse(const std::uint8_t* data, int length) {
    int offset = 0;
    while (state_ != State::kDone) {
        bool need_more = false;
        int taken = ParseUnit(data + offset, length - offset, need_more);
        if (taken < 0) return taken;
        if (need_more) break;
        offset += taken;
    }
    return state_ == State::kDone ? kStatusOk : length - offset;
}

// Answers the bytes taken or a negative status. A 0 without need_more is no stall: the state has
// changed and the next pass reads the same byte under the new one.
int GifDecoder::ParseUnit(const std::uint8_t* p, int available, bool& need_more) {
    // Whether the unit's bytes are all there.
    auto has = [&](int bytes) {
        need_more = available < bytes;
        return !need_more;
    };
    switch (state_) {
        case State::kHeader:
            if (!has(6)) return 0;
            if (std::memcmp(p, "GIF8", 4) != 0 || (p[4] != '7' && p[4] != '9') || p[5] != 'a') return kStatusFailed;
            // The version matters later, as ApplyScreenSizeRule treats the two differently.
            is_89a_ = p[4] == '9';
            state_ = State::kScreen;
            return 6;
        case State::kScreen:
            if (!has(7)) return 0;
            screen_width_ = Read16(p);
            screen_height_ = Read16(p + 2);
            has_global_table_ = (p[4] & 0x80) != 0;
            global_size_field_ = p[4] & 0x07;
            state_ = has_global_table_ ? State::kGlobalTable : State::kBlockStart;
            return 7;
        case State::kGlobalTable: {
            int bytes = TableBytes(global_size_field_);
            if (!has(bytes)) return 0;
            std::memcpy(global_table_, p, static_cast<std::size_t>(bytes));
            state_ = State::kBlockStart;
            return bytes;
        }
        case State::kBlockStart:
            if (!has(1)) return 0;
            if (p[0] == kExtensionIntroducer)
                state_ = State::kExtensionLabel;
            else if (p[0] == kImageIntroducer)
                state_ = State::kImageDescriptor;
            else if (p[0] == kTrailer)
                state_ = State::kTrailer;
            else if (p[0] != 0)
                return kStatusFailed;
            return 1;
        case State::kExtensionLabel:
            if (!has(1)) return 0;
            if (p[0] == kGraphicControlLabel)
                state_ = State::kGraphicControl;
            else if (p[0] == kCommentLabel)
                state_ = State::kComment;
            else if (p[0] == kApplicationLabel)
                state_ = State::kApplication;
            else
                state_ = State::kSkipOneSubBlock;
            return 1;
        case State::kComment:
            state_ = State::kSkipSubBlocks;
            return 0;
        case State::kGraphicControl: {
            if (!has(6)) return 0;
            // The unit is a size byte of 4, the four bytes it announces and the closing 0, so no
            // sub-blocks are left to skip.
            if (p[0] != 4 || p[5] != 0) return kStatusFailed;
            int disposal = (p[1] >> 2) & 0x03;
            info_.disposal = disposal == kDisposalClear || disposal == kDisposalRestore ? disposal : kDisposalLeave;
            info_.transparent = p[1] & 0x01;
            // A delay of 3 becomes 10; larger ones are kept.
            info_.delay = std::max(Read16(p + 2), kSmallestDelay);
            info_.transparent_index = p[4];
            graphic_control_seen_ = true;
            ReleaseFrameBuffers();
            state_ = State::kBlockStart;
            return 6;
        }
        case State::kApplication:
            // The 13 bytes are the size byte, the 11-byte identifier and the size of the next
            // sub-block. A loop extension takes them all, so kLoopCount starts right at its data;
            // for others nothing is taken and skipping starts at the size byte.
            if (!has(13)) return 0;
            if (p[0] != 11) return kStatusFailed;
            if (std::memcmp(p + 1, "NETSCAPE2.0", 11) == 0 && p[12] == 3) {
                state_ = State::kLoopCount;
                return 13;
            }
            state_ = State::kSkipOneSubBlock;
            return 0;
        case State::kLoopCount:
            if (!has(3)) return 0;
            if (p[0] == 1 && listener_) listener_->OnLoopCount(Read16(p + 1));
            state_ = State::kSkipSubBlocks;
            return 3;
        case State::kSkipOneSubBlock:
            // The length byte must be known to be there before it is read for the second test.
            if (!has(1) || !has(1 + p[0])) return 0;
            state_ = State::kSkipSubBlocks;
            return 1 + p[0];
        case State::kSkipSubBlocks:
            if (!has(1)) return 0;
            if (p[0] == 0) {
                state_ = State::kBlockStart;
                return 1;
            }
            return has(1 + p[0]) ? 1 + p[0] : 0;
        case State::kImageDescriptor:
            if (!has(9)) return 0;
            return ParseImageDescriptor(p);
        case State::kLocalTable: {
            int bytes = TableBytes(local_size_field_);
            if (!has(bytes)) return 0;
            std::memcpy(local_table_, p, static_cast<std::size_t>(bytes));
            VELKA_RETURN_IF_FAILED(BeginFrame());
            state_ = State::kCodeSize;
            return bytes;
        }
        case State::kCodeSize:
            if (!has(1)) return 0;
            VELKA_RETURN_IF_FAILED(ParseCodeSize(p[0]));
            return 1;
        case State::kImageData:
            if (!has(1)) return 0;
            if (p[0] == 0) {
                state_ = State::kBlockStart;
                return 1;
            }
            if (!has(1 + p[0])) return 0;
            // lzw_ exists here, since only ParseCodeSize enters this state and it does so after
            // starting the decoder.
            VELKA_RETURN_IF_FAILED(lzw_->Decode(p + 1, p[0]));
            return 1 + p[0];
        case State::kTrailer:
            if (listener_) {
                // A file without images still has its screen size reported before OnDone. The
                // trailer byte itself was taken in kBlockStart.
                if (!first_image_seen_) VELKA_RETURN_IF_FAILED(ApplyScreenSizeRule());
                listener_->OnDone();
            }
            state_ = State::kDone;
            return 0;
        case State::kDone: return 0;
    }
    return kStatusFailed;
}

int GifDecoder::ParseImageDescriptor(const std::uint8_t* p) {
    // The previous frame's local table and row buffer go first.
    ReleaseFrameBuffers();
    // BeginFrame resets disposal and delay but not transparency, so an image without its own
    // graphic control would otherwise inherit the previous one's transparent index.
    if (!graphic_control_seen_) {
        info_.transparent = 0;
        info_.transparent_index = 0;
    }
    info_.x = Read16(p);
    info_.y = Read16(p + 2);
    info_.width = Read16(p + 4);
    info_.height = Read16(p + 6);
    info_.unordered_rows = (p[8] & 0x40) ? 1 : 0;
    has_local_table_ = (p[8] & 0x80) != 0;
    local_size_field_ = p[8] & 0x07;
    if (!first_image_seen_) {
        first_image_seen_ = true;
        int answer = ApplyScreenSizeRule();
        if (answer < 0) return answer;
        // The listener wants no pixels: parsing ends here, no frame is started and the rest of the
        // data is not looked at.
        if (answer == 0) {
            state_ = State::kDone;
            return 9;
        }
    }
    // BeginFrame needs the colours, so with a local table it waits until that has been read.
    if (has_local_table_) {
        state_ = State::kLocalTable;
    } else {
        VELKA_RETURN_IF_FAILED(BeginFrame());
        state_ = State::kCodeSize;
    }
    return 9;
}

// Reconciles the screen size with the first image, then reports it: 1 to go on, 0 to stop (also
// without a listener), negative when a side is 0.
int GifDecoder::ApplyScreenSizeRule() {
    int width = info_.width;
    int height = info_.height;
    int left = info_.x;
    int top = info_.y;
    if (width != 0 && height != 0) {
        if (width == screen_width_ && height == screen_height_) {
            info_.x = 0;
            info_.y = 0;
        } else if (left == 0 && top == 0) {
            // An image at the origin sets the screen size in an 87a file, but in an 89a file only
            // when it is larger in some direction: a 120 x 80 image on a 100 x 100 screen makes
            // the screen 120 x 80.
            if (!is_89a_ || width > screen_width_ || height > screen_height_) {
                screen_width_ = width;
                screen_height_ = height;
            }
        } else if (left + width == screen_width_ && top + height == screen_height_) {
            // The image ends exactly in the bottom right corner: an 87a file is cut down to it and
            // the offset dropped, an 89a file keeps its margin.
            if (!is_89a_) {
                info_.x = 0;
                info_.y = 0;
                screen_width_ = width;
                screen_height_ = height;
            }
        } else if (left + width > screen_width_ || top + height > screen_height_) {
            screen_width_ = width;
            screen_height_ = height;
        }
    }
    if (screen_width_ == 0 || screen_height_ == 0) return kStatusFailed;
    return listener_ && listener_->OnSize(screen_width_, screen_height_) ? 1 : 0;
}

// A local table wins over the global one. Indices past the table keep the pixel already in the
// row; with no table at all that holds for every index, and EndRow sends no rows.
int GifDecoder::BeginFrame() {
    const std::uint8_t* table = nullptr;
    int entries = 0;
    int size_field = 0;
    if (has_local_table_) {
        table = local_table_;
        size_field = local_size_field_;
    } else if (has_global_table_) {
        table = global_table_;
        size_field = global_size_field_;
    }
    if (table) entries = 1 << (size_field + 1);
    has_active_table_ = table != nullptr;
    for (int i = 0; i < 256; ++i) {
        if (i < entries)
            pixels_[i] = 0xFF000000U | (static_cast<std::uint32_t>(table[3 * i]) << 16) |
                         (static_cast<std::uint32_t>(table[3 * i + 1]) << 8) | table[3 * i + 2];
        else
            pixels_[i] = kKeepPixel;
    }
    // Comes after the loop so that it overrides the colour, also for an index past the table.
    if (info_.transparent) pixels_[info_.transparent_index & 0xFF] = 0;
    info_.bits_per_pixel = table ? size_field + 1 : 0;
    info_.palette_size = entries;
    if (decode_) {
        row_buffer_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(info_.width) + 1]());
        if (!row_buffer_) return kStatusOutOfMemory;
    }
    // Copied before the resets below, so the listener still sees this frame's disposal and delay.
    ImageFrameInfo reported = info_;
    reported.palette = nullptr;
    if (listener_) listener_->OnFrameStart(reported);
    info_.disposal = kDisposalLeave;
    info_.delay = kSmallestDelay;
    graphic_control_seen_ = false;
    interlace_pass_ = 0;
    column_ = 0;
    row_ = 0;
    return kStatusOk;
}

void GifDecoder::ReleaseFrameBuffers() {
    has_local_table_ = false;
    row_buffer_.reset();
}

// Needs palette_size from BeginFrame. Data is decoded only for code sizes 2 to 11; sizes 0 and 1,
// or decode_ being off, skip the sub-blocks.
int GifDecoder::ParseCodeSize(int minimum_code_size) {
    if (decode_ && minimum_code_size > 1) {
        if (minimum_code_size > kLargestMinimumCodeSize) return kStatusFailed;
        if (!lzw_) lzw_.reset(new (std::nothrow) LzwDecoder(this));
        if (!lzw_) return kStatusOutOfMemory;
        lzw_->Start(info_.palette_size, minimum_code_size, info_.transparent_index);
        state_ = State::kImageData;
        return kStatusOk;
    }
    // A 1 x 1 image with code size 1 gets its only pixel without decoding: the transparent index
    // if there is one, else index 0.
    if (decode_ && minimum_code_size == 1 && info_.width == 1 && info_.height == 1) {
        auto index = static_cast<std::uint8_t>(info_.transparent ? info_.transparent_index : 0);
        WriteIndices(&index, 1);
    }
    state_ = State::kSkipSubBlocks;
    return kStatusOk;
}

// Runs may cross rows: at width 10 and column 7, 8 indices are split into 3 that end the row and 5
// that open the next. Indices after the last row are dropped.
void GifDecoder::WriteIndices(const std::uint8_t* indices, int count) {
    if (!row_buffer_) return;
    int width = info_.width;
    while (count > 0 && row_ < info_.height) {
        int take = std::min(count, width - column_);
        std::uint32_t* out = row_buffer_.get() + column_;
        for (int i = 0; i < take; ++i) {
            std::uint32_t pixel = pixels_[indices[i]];
            if (pixel != kKeepPixel) out[i] = pixel;
        }
        column_ += take;
        indices += take;
        count -= take;
        if (column_ >= width) EndRow();
    }
}

void GifDecoder::EndRow() {
    bool interlaced = info_.unordered_rows != 0;
    // Must come before the pass moves on, as the repeat count belongs to the row just finished.
    if (has_active_table_ && listener_)
        listener_->OnLineReady(row_buffer_.get(), row_, interlaced ? kPassRepeat[interlace_pass_] : 1);
    column_ = 0;
    if (!interlaced) {
        ++row_;
        return;
    }
    row_ += kPassStep[interlace_pass_];
    // Loops because small images leave whole passes empty. Height 10 gives rows 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9. The pass stops at 3, the last table entry, and row_ at or past the
    // height then ends WriteIndices.
    while (row_ >= info_.height && interlace_pass_ < 3) {
        ++interlace_pass_;
        row_ = kPassStart[interlace_pass_];
    }
}

}  // namespace velka
