#pragma once

#include <cstdint>
#include <vector>

#include "netbase/headers/header_parameter_list.h"

namespace velka {

// Assembles the RFC 2231 extended parameters of a parsed list: the
// sections of one name ("title*0*", "title*1", ...) become one
// ExtendedHeaderParameter with the joined, percent-decoded value and the
// charset and language of section 0, in the place of the first section.
class ExtendedParameterDecoder {
public:
    explicit ExtendedParameterDecoder(HeaderParameterList& list) : list_(list) {}

    // 0, or -2 when memory ran out (the sections of the parameter being
    // built are gone, later ones stay as they are).
    [[nodiscard]] int Decode();

private:
    // The sections of one extended parameter, in list order.
    struct Group {
        std::vector<HeaderParameter*> items;
    };

    // Whether the item names a section; sets its section number and
    // encoded mark and the length of its base name.
    static bool Qualifies(HeaderParameter& item, std::size_t& base_length);
    [[nodiscard]] int Build(Group& group);

    HeaderParameterList& list_;
};

}  // namespace velka
