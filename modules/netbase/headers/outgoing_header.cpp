/*
 * Measures one header line and writes it without bounds checks, so both methods must agree byte
 * for byte.
 */
#include "netbase/headers/outgoing_header.h"

#include <cstring>

namespace velka {

std::size_t OutgoingHeader::GetLength() const {
    if (!values_.HasElements()) return 0;
    // The 2 covers the colon and the blank: "TE" takes 4 bytes before its values.
    const std::size_t name = name_.IsEmpty() ? 0 : static_cast<std::size_t>(name_.Length()) + 2;
    return name + values_.GetLength() + 2;
}

char* OutgoingHeader::Write(char* out) const {
    if (!values_.HasElements()) return out;
    if (!name_.IsEmpty()) {
        const auto length = static_cast<std::size_t>(name_.Length());
        std::memcpy(out, name_.Text(), length);
        out += length;
        *out++ = ':';
        *out++ = ' ';
    }
    out = values_.Write(out);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

}  // namespace velka
