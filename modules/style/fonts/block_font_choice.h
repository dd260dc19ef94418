#pragma once

#include "core/containers/list_link.h"

namespace velka {

struct PlatformFontInfo;

// The user's faces for one Unicode block and writing system: one for
// proportional and one for fixed-pitch text.
class BlockFontChoice : public ListLink {
public:
    BlockFontChoice(int block, int writing_system) : block_(block), writing_system_(writing_system) {}
    ~BlockFontChoice() override { Unlink(); }

    PlatformFontInfo*& ForPitch(int fixed_pitch) { return fixed_pitch ? fixed_ : proportional_; }

    int block_;
    PlatformFontInfo* proportional_ = nullptr;
    PlatformFontInfo* fixed_ = nullptr;
    int writing_system_;
};

}  // namespace velka
