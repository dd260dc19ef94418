#pragma once

#include <string>

namespace velka {

class BookmarkItem;

// Writes the text of a bookmarks file: the header lines, then one block per
// item ("#FOLDER" or "#URL", tab-indented key lines with two equals
// signs, an empty line, and for a folder its children's blocks, "-" and an
// empty line). The text is kept in memory and written out in UTF-8.
class BookmarkFileWriter {
public:
    BookmarkFileWriter();

    // The item's block; -3 for a null item.
    [[nodiscard]] int WriteItem(const BookmarkItem* item);
    const std::u16string& GetText() const { return text_; }

private:
    void WriteNumber(const char16_t* key, long long value);
    void WriteText(const char16_t* key, const char16_t* value);

    std::u16string text_;
};

}  // namespace velka
