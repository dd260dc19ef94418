#pragma once

namespace velka {

// Display modes: whether the author's and the user's style sheets, fonts and
// colours apply, read for the user mode (0, section "User Display Mode") and
// the author mode (1, section "Author Display Mode").
inline constexpr int kDisplayModeCount = 2;

enum DisplayModePref : int {
    kDisplayAuthorCss,
    kDisplayAuthorFontsAndColors,
    kDisplayUserCss,
    kDisplayUserFontsAndColors,
    kDisplayHandheld,
    kDisplayUserLinkSettings,
    kDisplayModePrefCount
};

struct DisplayModeRow {
    const char* key;
    int defaults[kDisplayModeCount];  // user mode, author mode
};

extern const char* const kDisplayModeSections[kDisplayModeCount];
extern const DisplayModeRow kDisplayModeTable[kDisplayModePrefCount];

// Rendering modes: four sets ("RM1" to "RM4") of 39 numbers keyed by
// three-letter names, in key order.
inline constexpr int kRenderingModeCount = 4;
inline constexpr int kRenderingModeKeyCount = 39;

// How a value read is kept within its key's range.
enum class ModeRange {
    kAsRead,
    kOutsideGivesZero,  // 0 to limit kept, anything else 0
    kSaturate,          // below 0 gives 0, above limit gives limit
};

struct RenderingModeRow {
    const char* key;
    int defaults[kRenderingModeCount];  // RM1 to RM4
    ModeRange range;
    int limit;
};

extern const char* const kRenderingModeSections[kRenderingModeCount];
extern const RenderingModeRow kRenderingModeTable[kRenderingModeKeyCount];

}  // namespace velka
