#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace velka::fuzz {

// Style-sheet text cut into the pieces it arrived in, each in a block of
// its exact size (so a read past a piece is caught) and never joined.
class CssPieces {
public:
    CssPieces(const std::u16string& text, const std::vector<std::size_t>& sizes) {
        std::size_t offset = 0;
        for (std::size_t size : sizes) {
            if (size == 0) continue;
            blocks_.emplace_back(new char16_t[size]);
            text.copy(blocks_.back().get(), size, offset);
            starts_.push_back(blocks_.back().get());
            lengths_.push_back(static_cast<int>(size));
            offset += size;
        }
    }

    int Count() const { return static_cast<int>(starts_.size()); }
    const char16_t* const* Starts() const { return starts_.data(); }
    const int* Lengths() const { return lengths_.data(); }

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::vector<const char16_t*> starts_;
    std::vector<int> lengths_;
};

}  // namespace velka::fuzz
