/*
 * Turns the bytes of a bookmarks file into decoded lines. Open loads the whole file into memory,
 * detects the encoding from those bytes and rewinds; ReadLine then walks the buffer one line per
 * call, so Open has to come first. Detection reads the first two lines through a position of its
 * own, so ReadLine still returns them. When the second line names no known encoding, the choice
 * falls to a count of multi-byte sequences over the whole buffer.
 */
#include "platform/bookmarks/bookmark_file_reader.h"

#include <algorithm>
#include <cctype>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "core/text/ascii.h"

namespace velka {

namespace {

constexpr std::size_t kHeaderLineLimit = 99;
constexpr char kHeaderMark[] = "Velka Hotlist version";
constexpr char kOptionsPrefix[] = "options:encoding=";

// The line that starts at the position, at most the limit bytes, without
// its line end; the position moves past the line end.
std::string HeaderLine(const std::string& bytes, std::size_t& position) {
    std::size_t end = bytes.find('\n', position);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(position, std::min(end - position, kHeaderLineLimit));
    // A line over the limit is cut, but the position still moves past its real end, so the next
    // call doesn't start in the cut-off rest.
    position = end < bytes.size() ? end + 1 : end;
    return line;
}

BookmarkEncoding EncodingOfOptions(std::string line) {
    // Blanks and case are removed before comparing: "Options: encoding = utf8, version=3" becomes
    // "options:encoding=utf8,version=3". The name is then matched as a prefix, so the version
    // after it does no harm.
    line.erase(std::remove_if(line.begin(), line.end(), IsAsciiSpace<char>), line.end());
    std::transform(line.begin(), line.end(), line.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (line.rfind(kOptionsPrefix, 0) != 0) return BookmarkEncoding::kNone;
    std::string rest = line.substr(sizeof kOptionsPrefix - 1);
    if (rest.rfind("utf8", 0) == 0) return BookmarkEncoding::kUtf8;
    if (rest.rfind("utf16", 0) == 0) return BookmarkEncoding::kUtf16;
    if (rest.rfind("ascii", 0) == 0) return BookmarkEncoding::kAscii;
    return BookmarkEncoding::kNone;
}

// Continuation bytes a lead byte announces; 0 for a byte that leads nothing.
int ExpectedContinuations(unsigned char byte) {
    if ((byte & 0xE0) == 0xC0) return 1;
    if ((byte & 0xF0) == 0xE0) return 2;
    if ((byte & 0xF8) == 0xF0) return 3;
    if ((byte & 0xFC) == 0xF8) return 4;
    if ((byte & 0xFE) == 0xFC) return 5;
    return 0;
}

// Plain ASCII and stray continuation bytes count for neither side. C3 A9 adds one complete
// sequence; E9 20 adds a broken one, and the 20 is used up by that. Without multi-byte sequences
// the test is 0 < 0, which gives kNone.
BookmarkEncoding GuessFromSequences(const std::string& bytes) {
    int complete = 0;
    int broken = 0;
    int expected = 0;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (expected > 0) {
            if ((byte & 0xC0) == 0x80) {
                if (--expected == 0) ++complete;
                continue;
            }
            expected = 0;
            ++broken;
            continue;
        }
        expected = ExpectedContinuations(byte);
    }
    return broken < complete ? BookmarkEncoding::kUtf8 : BookmarkEncoding::kNone;
}

}  // namespace

BookmarkEncoding DetectBookmarkEncoding(const std::string& bytes) {
    std::size_t position = 0;
    if (HeaderLine(bytes, position).find(kHeaderMark) == std::string::npos) return BookmarkEncoding::kNone;
    if (position >= bytes.size()) return BookmarkEncoding::kNone;
    BookmarkEncoding named = EncodingOfOptions(HeaderLine(bytes, position));
    return named != BookmarkEncoding::kNone ? named : GuessFromSequences(bytes);
}

bool ReadWholeFile(const char16_t* path, std::string& out) {
    out.clear();
    DiskFile file;
    file.SetPath(path);
    if (file.Open(kFileKindData, kFileModeRead, 0, 0) < 0) return false;
    char buffer[4096];
    bool ok = true;
    while (true) {
        if (!file.Read(buffer, sizeof buffer)) {
            // A failing Read is the normal way out of the loop; only the end-of-file error makes
            // it a success.
            ok = file.GetLastError() == kFileErrorEndOfFile;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(file.BytesRead()));
    }
    file.Close();
    return ok;
}

bool BookmarkFileReader::Open(const char16_t* path) {
    position_ = 0;
    if (!ReadWholeFile(path, bytes_)) {
        // A read that failed midway can leave bytes behind; clearing them makes ReadLine return
        // false at once.
        bytes_.clear();
        return false;
    }
    encoding_ = DetectBookmarkEncoding(bytes_);
    return true;
}

bool BookmarkFileReader::ReadLine(UniString& out) {
    while (position_ < bytes_.size() && IsAsciiSpace(bytes_[position_])) ++position_;
    if (position_ >= bytes_.size()) return false;
    std::size_t end = bytes_.find_first_of("\r\n", position_);
    if (end == std::string::npos) end = bytes_.size();
    const char* start = bytes_.data() + position_;
    int length = static_cast<int>(end - position_);
    // The other line-ending byte right after belongs to this line end.
    position_ = end;
    // With "a\r\nb" the position goes from 1 to 3. With "a\n\nb" it goes only to 2, because two
    // equal bytes are two line ends.
    if (position_ < bytes_.size()) {
        char first = bytes_[position_++];
        if (position_ < bytes_.size() && bytes_[position_] == (first == '\r' ? '\n' : '\r')) ++position_;
    }
    if (encoding_ == BookmarkEncoding::kUtf8 || encoding_ == BookmarkEncoding::kUtf16)
        out.SetUtf8OrThrow(start, length);
    else
        out.SetLatin1NOrThrow(start, length);
    return true;
}

}  // namespace velka
