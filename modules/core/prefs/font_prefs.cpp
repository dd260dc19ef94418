/*
 * Holds the default fonts, colours and generic family names as constant tables whose rows are
 * found by position.
 */
#include "core/prefs/font_prefs.h"

namespace velka {

// Heights are negative, so a negative adjustment enlarges the font: where 12 points are 16 pixels,
// Font.H1 gets -16 - 12 = -28 and Font.H6 gets -16 + 4 = -12.
const StyleFontRow kStyleFontTable[kStyleFontCount] = {
    {0, u"Font.Normal", 12, 0, 400, StyleFace::kSystem},
    {269, u"Font.H1", 12, -12, 700, StyleFace::kSystem},
    {270, u"Font.H2", 12, -6, 700, StyleFace::kSystem},
    {271, u"Font.H3", 12, -2, 700, StyleFace::kSystem},
    {272, u"Font.H4", 12, 0, 700, StyleFace::kSystem},
    {273, u"Font.H5", 12, 2, 700, StyleFace::kSystem},
    {274, u"Font.H6", 12, 4, 700, StyleFace::kSystem},
    {284, u"Font.PRE", 10, 0, 400, StyleFace::kCourierNew},
    {3, u"Font.Form.Button", 10, 0, 400, StyleFace::kArial},
    {1, u"Font.Form.Text", 10, 0, 400, StyleFace::kCourierNew},
    {4, u"Font.Form.Input", 10, 0, 400, StyleFace::kArial},
};

// Rows must follow enum ColorPref; MakeColor(0, 0, 204) gives 0xCC0000.
const ColorPrefRow kColorPrefTable[kColorPrefCount] = {
    {u"WinBar Attention", MakeColor(0, 0, 204)},
    {u"Link", MakeColor(0, 0, 204)},
    {u"Visited link", MakeColor(128, 0, 128)},
    {u"Background", MakeColor(255, 255, 255)},
};

const GenericFamilyRow kGenericFamilyTable[kGenericFamilyCount] = {
    {"Serif", u"serif"}, {"Sans-Serif", u"sans-serif"}, {"Cursive", u"cursive"},
    {"Fantasy", u"fantasy"}, {"Monospace", u"monospace"},
};

}  // namespace velka
