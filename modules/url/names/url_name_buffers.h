#pragma once

#include <string>

namespace velka {

class UrlName;

// The two text buffers that every URL name prints into, each remembering the
// (name, mode) of the text it holds so that a repeated request is answered
// without building again. Their capacity is kept at least 256 characters
// above the longest URL text set so far, so that printing a name without a
// fragment never allocates.
class UrlNameBuffers {
public:
    static UrlNameBuffers& Get();

    // Makes room for a text of length characters plus 256; -2 when out of
    // memory.
    [[nodiscard]] int Reserve(std::size_t length);
    // Drops what either buffer remembers of the name.
    void Forget(const UrlName* name);

    std::string narrow;
    const UrlName* narrow_name = nullptr;
    int narrow_mode = -1;
    std::u16string wide;
    const UrlName* wide_name = nullptr;
    int wide_mode = -1;
};

}  // namespace velka
