#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "doctree/tokenizer/html_tokenizer.h"

namespace velka::fuzz {

// Decoded page source that arrives in pieces, as a page loads: each slice
// runs from the reader's cursor to what has arrived so far and says whether
// more follows. The text lies in a block of its exact size, so a scanner
// reading past the end is caught.
class ArrivingSource {
public:
    ArrivingSource(const std::u16string& text, std::vector<std::size_t> pieces)
        : text_(new char16_t[text.size()]), size_(text.size()), pieces_(std::move(pieces)) {
        std::copy(text.begin(), text.end(), text_.get());
        Arrive();
    }

    SourceSlice Slice() const { return SourceSlice{text_.get() + offset_, text_.get() + available_, available_ < size_}; }
    // Where the reader stopped in the last slice.
    void Consumed(const SourceSlice& slice) { offset_ = static_cast<std::size_t>(slice.cursor - text_.get()); }
    // The next piece arrives; false when everything has.
    bool Arrive() {
        if (available_ == size_ && next_piece_ > 0) return false;
        available_ = std::min(size_, available_ + (next_piece_ < pieces_.size() ? pieces_[next_piece_] : size_));
        ++next_piece_;
        return true;
    }

private:
    std::unique_ptr<char16_t[]> text_;
    std::size_t size_;
    std::vector<std::size_t> pieces_;
    std::size_t next_piece_ = 0;
    std::size_t offset_ = 0;
    std::size_t available_ = 0;
};

}  // namespace velka::fuzz
