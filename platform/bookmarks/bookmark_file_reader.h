#pragma once

#include <string>
#include <vector>

#include "core/text/uni_string.h"

namespace velka {

// Encodings of a bookmarks file.
enum class BookmarkEncoding { kNone = 0, kAscii = 1, kUtf8 = 2, kUtf16 = 3 };

// The encoding of a bookmarks file's bytes: the one its options line names
// when the first line is the header, else UTF-8 when complete UTF-8
// sequences outnumber broken ones, else none.
BookmarkEncoding DetectBookmarkEncoding(const std::string& bytes);

// Reads the lines of a bookmarks file. The whole file is read when it is
// opened; lines end at CR, LF, CR LF or LF CR, leading white space is
// skipped, and each line is decoded as UTF-8 or (without a detected
// encoding, or for ASCII) as the charset "iso-8859-1". A file that names
// UTF-16 is read as UTF-8, so its load still ends.
class BookmarkFileReader {
public:
    // False when the file cannot be opened or read; it then gives no lines.
    bool Open(const char16_t* path);
    // The next line, false at the end; throws -2 when out of memory.
    bool ReadLine(UniString& out);

    BookmarkEncoding Encoding() const { return encoding_; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
    BookmarkEncoding encoding_ = BookmarkEncoding::kNone;
};

// Reads a whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const char16_t* path, std::string& out);

}  // namespace velka
