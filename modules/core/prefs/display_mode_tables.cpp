/*
 * Holds the section names, keys and default values of the display modes and rendering modes as
 * constant tables. The column of a default is the mode, in the same order as the section names, so
 * reordering one means reordering the other. The array sizes come from the header: a surplus row
 * does not compile, but a missing one leaves a last row with a null key.
 */
#include "core/prefs/display_mode_tables.h"

namespace velka {

const char* const kDisplayModeSections[kDisplayModeCount] = {"User Display Mode", "Author Display Mode"};

// Rows stand in the order of DisplayModePref. The pair {0, 1} means 0 in user mode and 1 in author
// mode.
const DisplayModeRow kDisplayModeTable[kDisplayModePrefCount] = {
    {"Author CSS", {0, 1}},
    {"Author Font and Colors", {0, 1}},
    {"User CSS", {1, 0}},
    {"User Font and Colors", {1, 0}},
    {"Handheld", {0, 0}},
    {"User Link Settings", {1, 1}},
};

const char* const kRenderingModeSections[kRenderingModeCount] = {"RM1", "RM2", "RM3", "RM4"};

namespace {
// Rows of this kind carry the limit 0, which is no bound: the defaults of "mcs" go up to 800.
constexpr ModeRange kAsRead = ModeRange::kAsRead;
// With limit 3, as for "fxf", 3 stays 3, while 4 and -1 both give 0.
constexpr ModeRange kZero = ModeRange::kOutsideGivesZero;
// With limit 100, as for "imw", 150 gives 100 and -5 gives 0.
constexpr ModeRange kSaturate = ModeRange::kSaturate;
}  // namespace

// "tcl" is the colour white.
const RenderingModeRow kRenderingModeTable[kRenderingModeKeyCount] = {
    {"fxf", {0, 0, 1, 2}, kZero, 3},
    {"fsm", {9, 9, 9, 9}, kAsRead, 0},
    {"fme", {11, 11, 11, 11}, kAsRead, 0},
    {"fla", {13, 13, 13, 13}, kAsRead, 0},
    {"fxl", {15, 15, 15, 15}, kAsRead, 0},
    {"fxx", {17, 17, 17, 17}, kAsRead, 0},
    {"tcs", {2, 2, 0, 0}, kZero, 2},
    {"ttt", {1, 1, 2, 2}, kZero, 2},
    {"tfc", {1, 1, 1, 0}, kAsRead, 0},
    {"tir", {0, 0, 0, 0}, kAsRead, 0},
    {"tfw", {0, 0, 1, 1}, kAsRead, 0},
    {"tbc", {0, 0, 1, 1}, kAsRead, 0},
    {"ttm", {0, 0, 0, 0}, kAsRead, 0},
    {"isi", {1, 2, 2, 2}, kZero, 2},
    {"iro", {1, 2, 0, 0}, kZero, 2},
    {"irl", {1, 1, 0, 0}, kAsRead, 0},
    {"iua", {1, 1, 0, 0}, kAsRead, 0},
    {"ifs", {1, 1, 2, 2}, kZero, 2},
    {"imw", {0, 0, 30, 0}, kSaturate, 100},
    {"ifl", {0, 1, 1, 1}, kAsRead, 0},
    {"ida", {1, 1, 1, 1}, kAsRead, 0},
    {"isb", {0, 0, 1, 1}, kAsRead, 0},
    {"tsh", {1, 1, 1, 1}, kAsRead, 0},
    {"thn", {0, 0, 1, 1}, kZero, 2},
    {"tcn", {1, 1, 1, 0}, kAsRead, 0},
    {"tcc", {70, 70, 70, 70}, kSaturate, 255},
    {"tcl", {16777215, 16777215, 16777215, 16777215}, kAsRead, 0},
    {"tcd", {0, 0, 0, 0}, kAsRead, 0},
    {"shb", {1, 0, 0, 0}, kAsRead, 0},
    {"aif", {0, 0, 0, 0}, kAsRead, 0},
    {"mcs", {200, 250, 500, 800}, kAsRead, 0},
    {"mas", {0, 0, 0, 0}, kAsRead, 0},
    {"mds", {0, 1, 2, 2}, kZero, 2},
    {"mls", {0, 1, 1, 1}, kAsRead, 0},
    {"mrm", {1, 1, 3, 3}, kZero, 4},
    {"mfp", {1, 1, 2, 2}, kZero, 2},
    {"map", {1, 1, 2, 2}, kZero, 2},
    {"rfu", {1, 1, 1, 2}, kZero, 2},
    {"fuf", {0, 0, 0, 0}, kAsRead, 0},
};

}  // namespace velka
