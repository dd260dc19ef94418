#include "render/decoders/ico_decoder.h"

#include <cstdint>

#include "core/status.h"
#include "render/decoders/image_header_bytes.h"

namespace velka {

namespace {

constexpr int kDirectoryHeaderBytes = 6;
constexpr int kEntryBytes = 16;
constexpr int kInfoHeaderBytes = 40;
constexpr int kChoiceHeight = 16;

// Rows of pixels of that depth, padded to 4 bytes.
std::int64_t RowBytes(int width, int bits) {
    return (static_cast<std::int64_t>(width) * bits + 31) / 32 * 4;
}

// The index of pixel x in a row of depth bits (1 to 8, most significant
// bits first); bytes past the row's end count as 0.
int IndexAt(const std::uint8_t* row, std::int64_t row_bytes, int x, int bits) {
    const std::int64_t bit = static_cast<std::int64_t>(x) * bits;
    const std::int64_t byte = bit / 8;
    const int window = (row[byte] << 8) | (byte + 1 < row_bytes ? row[byte + 1] : 0);
    return (window >> (16 - bits - static_cast<int>(bit % 8))) & ((1 << bits) - 1);
}

std::uint32_t Colour(const std::uint8_t* bgr) {
    return (static_cast<std::uint32_t>(bgr[2]) << 16) | (static_cast<std::uint32_t>(bgr[1]) << 8) | bgr[0];
}

}  // namespace

int IcoDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    if (done_) return kStatusOk;
    // Until the chosen image is all there nothing is consumed; data that
    // ends before is no icon.
    const int waiting = more_follows ? length : kStatusFailed;
    if (length < kDirectoryHeaderBytes) return waiting;
    const int count = ReadLittleEndian16(data + 4);
    if (!count) return kStatusFailed;
    if (length < kDirectoryHeaderBytes + count * kEntryBytes) return waiting;
    const Entry entry = ChooseEntry(data + kDirectoryHeaderBytes, count);
    if (!size_reported_ && listener_) {
        size_reported_ = true;
        // A listener that only wants the size stops here.
        if (!listener_->OnSize(entry.width, entry.height)) return length;
    }
    if (static_cast<std::int64_t>(entry.offset) + entry.size > length) return waiting;
    VELKA_RETURN_IF_FAILED(DecodeImage(entry, data + entry.offset));
    done_ = true;
    if (listener_) listener_->OnDone();
    return kStatusOk;
}

IcoDecoder::Entry IcoDecoder::ChooseEntry(const std::uint8_t* directory, int count) {
    Entry chosen;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = directory + i * kEntryBytes;
        Entry entry;
        // A size byte of 0 stands for 256.
        entry.width = p[0] ? p[0] : 256;
        entry.height = p[1] ? p[1] : 256;
        entry.colour_count = p[2];
        entry.bit_count = ReadLittleEndian16(p + 6);
        entry.size = ReadLittleEndian32(p + 8);
        entry.offset = ReadLittleEndian32(p + 12);
        if (i == 0 || (p[1] == kChoiceHeight &&
                       (entry.colour_count >= chosen.colour_count || entry.bit_count >= chosen.bit_count)))
            chosen = entry;
    }
    return chosen;
}

int IcoDecoder::DecodeImage(const Entry& entry, const std::uint8_t* image) {
    const std::int64_t size = entry.size;
    if (size < kInfoHeaderBytes) return kStatusFailed;
    const int bits = ReadLittleEndian16(image + 14);
    if (bits < 1 || bits > 32) return kStatusFailed;
    const int width = entry.width;
    const int height = entry.height;
    // Up to 8 bits: palette indices; 32 bits: blue, green, red, alpha;
    // other depths are read as blue, green, red in rows of 24-bit length.
    const bool indexed = bits <= 8;
    const int palette_entries = indexed ? 1 << bits : 0;
    const std::uint8_t* palette = image + kInfoHeaderBytes;
    const std::uint8_t* rows = palette + palette_entries * 4;
    const std::int64_t stored_row = RowBytes(width, bits);
    const std::int64_t read_row = indexed || bits == 32 ? stored_row : RowBytes(width, 24);
    const std::int64_t rows_start = kInfoHeaderBytes + palette_entries * 4;
    if (rows_start + read_row * height > size) return kStatusFailed;
    // A mask cut short by the entry's size is left out: the icon is opaque.
    const std::int64_t mask_row = RowBytes(width, 1);
    const std::int64_t mask_start = rows_start + stored_row * height;
    const bool has_mask = bits != 32 && mask_start + mask_row * height <= size;

    if (listener_) {
        ImageFrameInfo info;
        info.width = width;
        info.height = height;
        info.unordered_rows = 1;
        info.transparent = bits != 32 ? 1 : 0;
        info.alpha = bits == 32 ? 1 : 0;
        info.bits_per_pixel = bits;
        listener_->OnFrameStart(info);
    }
    for (int stored = 0; stored < height; ++stored) {
        const std::uint8_t* row = rows + read_row * stored;
        const std::uint8_t* mask = image + mask_start + mask_row * stored;
        for (int x = 0; x < width; ++x) {
            if (bits == 32) {
                row_[x] = (static_cast<std::uint32_t>(row[x * 4 + 3]) << 24) | Colour(row + x * 4);
                continue;
            }
            std::uint32_t colour = indexed ? Colour(palette + IndexAt(row, read_row, x, bits) * 4) : Colour(row + x * 3);
            bool clear = has_mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            row_[x] = colour | (clear ? 0U : 0xFF000000U);
        }
        if (listener_) listener_->OnLineReady(row_, height - 1 - stored, 1);
    }
    return kStatusOk;
}

}  // namespace velka
