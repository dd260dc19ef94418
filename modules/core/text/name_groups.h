#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace velka {

// A constant name table grouped by length: the names of one length follow
// each other, shortest first, and the group of length L is the index range
// [start(L), start(L + 1)). A lookup compares a candidate only with the
// names of its own length, in table order, and answers the index of the
// first that matches after the candidate's characters went through a
// folding function such as UpperAscii or LowerAscii (the table names are
// stored already folded).
template <std::size_t kCount, int kMaxLength>
class NameGroups {
public:
    consteval explicit NameGroups(const std::array<std::string_view, kCount>& names) : names_(names) {
        std::size_t index = 0;
        for (int length = 0; length <= kMaxLength + 1; ++length) {
            while (index < kCount && names_[index].size() < static_cast<std::size_t>(length)) ++index;
            starts_[length] = static_cast<short>(index);
        }
        for (std::size_t i = 1; i < kCount; ++i)
            if (names_[i].size() < names_[i - 1].size()) throw "names must be grouped by length";
        if (kCount && names_[kCount - 1].size() > static_cast<std::size_t>(kMaxLength)) throw "name too long";
    }

    static constexpr int Count() { return static_cast<int>(kCount); }
    std::string_view Name(int index) const { return names_[index]; }
    // The first index of the names of a length (0..kMaxLength + 1).
    int GroupStart(int length) const { return starts_[length]; }

    // The index of the first name of the candidate's length that equals the
    // candidate folded character by character; -1 when none does.
    template <typename Char, typename Fold>
    int Find(const Char* name, int length, Fold fold) const {
        if (!name || length < 0 || length > kMaxLength) return -1;
        for (int index = starts_[length]; index < starts_[length + 1]; ++index) {
            const std::string_view candidate = names_[index];
            int i = 0;
            while (i < length && static_cast<std::make_unsigned_t<Char>>(fold(name[i])) ==
                                     static_cast<unsigned char>(candidate[i]))
                ++i;
            if (i == length) return index;
        }
        return -1;
    }

private:
    std::array<std::string_view, kCount> names_;
    std::array<short, kMaxLength + 2> starts_{};
};

}  // namespace velka
