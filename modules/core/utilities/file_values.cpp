/*
 * Builds big-endian numbers byte by byte, so the host's own byte order does not matter, and reads
 * strings preceded by a 16-bit length. A failed or short read of a number gives 0, just like a
 * stored 0.
 */
#include "core/utilities/file_values.h"

#include "core/files/abstract_file.h"

namespace velka {

namespace {

// Reads n bytes (at most 4) as a big-endian number; 0 when they are not all
// there.
std::uint32_t ReadBigEndian(AbstractFile* file, int n) {
    unsigned char bytes[4];
    if (!file || !file->Read(bytes, n) || file->BytesRead() != n) return 0;
    std::uint32_t value = 0;
    // The bytes 0x01 0x2C give 1 << 8 | 44 = 300.
    for (int i = 0; i < n; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::uint32_t ReadUInt32Value(AbstractFile* file) {
    return ReadBigEndian(file, 4);
}

std::int16_t ReadUInt16Value(AbstractFile* file) {
    return static_cast<std::int16_t>(ReadBigEndian(file, 2));
}

int ReadByteValue(AbstractFile* file) {
    return static_cast<int>(ReadBigEndian(file, 1));
}

int ReadShortString(char* buffer, int size, AbstractFile* file) {
    // The cast undoes the sign of the 16-bit reader: 0x8001 arrives as -32767 and becomes 32769.
    int length = static_cast<std::uint16_t>(ReadUInt16Value(file));
    // A length equal to the size is refused, since the terminator needs a place. A null file gives
    // length 0 and also ends here.
    if (length <= 0 || length >= size) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    int read = file->Read(buffer, length) ? file->BytesRead() : 0;
    if (read < 0) read = 0;
    buffer[read] = 0;
    return length;
}

}  // namespace velka
