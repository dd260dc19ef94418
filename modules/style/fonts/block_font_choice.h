#pragma once

#include "core/containers/list_link.h"

namespace velka {

struct PlatformFontInfo;

// The user's faces for one Unicode block and writing system: one for
// proportional and one for fixed-pitch text.
class BlockFontChoice : public ListLink {
public:
    BlockFontChoice(int block, int writing_system) : block(block), writing_system(writing_system) {}
    ~BlockFontChoice() override { Unlink(); }

    PlatformFontInfo*& ForPitch(int fixed_pitch) { return fixed_pitch ? fixed : proportional; }

    int block;
    PlatformFontInfo* proportional = nullptr;
    PlatformFontInfo* fixed = nullptr;
    int writing_system;
};

}  // namespace velka
