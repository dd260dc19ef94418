#pragma once

#include <cstdint>

namespace velka {

class AbstractFile;

// Big-endian numbers and short strings of binary data files; 0 when the
// bytes cannot be read.
std::uint32_t ReadUInt32Value(AbstractFile* file);
std::int16_t ReadUInt16Value(AbstractFile* file);
int ReadByteValue(AbstractFile* file);
// A 16-bit big-endian length and that many bytes: when the length is above 0
// and below the buffer size, the bytes are read into the buffer, terminated
// after those actually read, and the length is answered; otherwise the buffer
// is emptied, 0 answered and the bytes stay unread.
int ReadShortString(char* buffer, int size, AbstractFile* file);

}  // namespace velka
