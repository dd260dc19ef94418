/*
 * Builds the default style records from a constant table and the user's preferences.
 * CreateDefaultElementStyles goes through the rows in order, lets MakeRecord combine a row's fixed
 * spacings and marks with the font and colour it names, and stores the result in the style table
 * under an element type or an extra slot. A row's font number decides where font and colour come
 * from: a preference style, the link preferences or nowhere. The first failure ends the work, and
 * records stored before it stay in the table.
 */
#include "style/fonts/default_element_styles.h"

#include <cstdlib>

#include "core/prefs/font_description.h"
#include "core/prefs/integer_pref_table.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/names/element_types.h"
#include "style/fonts/element_style.h"
#include "style/fonts/style_table.h"

namespace velka {

namespace {

// Where a record is stored: an element type, or an extra slot.
enum class Slot { kElement, kExtra };

// The font of a row: none, the font and colour of a preference style, or
// the link's marks and colour from the link preferences.
enum FontSource : int { kNoFont = -1, kLinkFont = -2 };

// Marks of a row.
enum Marks : int { kMarkItalic = 1, kMarkBold = 2, kMarkUnderline = 4, kMarkLineThrough = 8, kMarkSpacingFromFont = 16 };

// One line of the table. Empty braces for the spacing give six zeros, and the index is an element
// type or an extra slot number, depending on the slot.
struct DefaultStyleRow {
    Slot slot;
    int index;
    int spacing[ElementStyle::kSpacingCount];
    int marks;
    // A preference style number, or a FontSource.
    int font;
};

// The preformatted and fixed-pitch elements below share this one preference style, so a change to
// it reaches them all.
constexpr int kPreStyle = kTagPre;

// In the order the records are made.
constexpr DefaultStyleRow kRows[] = {
    {Slot::kElement, kElementRoot, {}, 0, 0},
    {Slot::kExtra, 2, {}, 0, 3},
    {Slot::kExtra, 3, {}, 0, 3},
    {Slot::kElement, kTagTable, {}, 0, kNoFont},
    {Slot::kElement, kTagTh, {}, kMarkBold, kNoFont},
    {Slot::kElement, kTagP, {0, 0, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagDd, {50, 0, 0, 0, 0, 0}, 0, kNoFont},
    {Slot::kElement, kTagOl, {40, 0, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagUl, {40, 0, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagDl, {0, 0, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagMenu, {40, 0, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagDir, {40, 0, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagBlockquote, {40, 10, 0, 0, 18, 18}, 0, kNoFont},
    {Slot::kElement, kTagHr, {0, 0, 0, 10, 10, 10}, 0, kNoFont},
    {Slot::kElement, kTagIsindex, {0, 0, 0, 0, 10, 10}, 0, kNoFont},
    {Slot::kElement, kTagLi, {}, 0, kNoFont},
    {Slot::kElement, kTagH1, {}, kMarkSpacingFromFont, kTagH1},
    {Slot::kElement, kTagH2, {}, kMarkSpacingFromFont, kTagH2},
    {Slot::kElement, kTagH3, {0, 0, 0, 0, 10, 20}, 0, kTagH3},
    {Slot::kElement, kTagH4, {0, 0, 0, 0, 10, 20}, 0, kTagH4},
    {Slot::kElement, kTagH5, {0, 0, 0, 0, 10, 20}, 0, kTagH5},
    {Slot::kElement, kTagH6, {0, 0, 0, 0, 10, 20}, 0, kTagH6},
    {Slot::kElement, kTagDfn, {}, kMarkItalic, kNoFont},
    {Slot::kElement, kTagU, {}, kMarkUnderline, kNoFont},
    {Slot::kElement, kTagStrike, {}, kMarkLineThrough, kNoFont},
    {Slot::kElement, kTagS, {}, kMarkLineThrough, kNoFont},
    {Slot::kElement, kTagI, {}, kMarkItalic, kNoFont},
    {Slot::kElement, kTagAddress, {}, kMarkItalic, kNoFont},
    {Slot::kElement, kTagB, {}, kMarkBold, kNoFont},
    {Slot::kElement, kTagEm, {}, kMarkItalic, kNoFont},
    {Slot::kElement, kTagVar, {}, kMarkItalic, kNoFont},
    {Slot::kElement, kTagCite, {}, kMarkItalic, kNoFont},
    {Slot::kElement, kTagA, {}, 0, kLinkFont},
    {Slot::kElement, kTagStrong, {}, kMarkBold, kNoFont},
    {Slot::kElement, kTagInput, {}, 0, kNoFont},
    {Slot::kElement, kTagSelect, {}, 0, kNoFont},
    {Slot::kElement, kTagTextarea, {}, 0, kNoFont},
    {Slot::kElement, kTagForm, {0, 0, 0, 0, 10, 10}, 0, kNoFont},
    {Slot::kElement, kTagPre, {0, 0, 0, 0, 18, 18}, 0, kPreStyle},
    {Slot::kElement, kTagListing, {}, 0, kPreStyle},
    {Slot::kElement, kTagPlaintext, {}, 0, kPreStyle},
    {Slot::kElement, kTagXmp, {0, 0, 0, 0, 19, 19}, 0, kPreStyle},
    {Slot::kElement, kTagCode, {}, 0, kPreStyle},
    {Slot::kElement, kTagSamp, {}, 0, kPreStyle},
    {Slot::kElement, kTagTt, {}, 0, kPreStyle},
    {Slot::kElement, kTagKbd, {}, 0, kPreStyle},
    {Slot::kExtra, 4, {}, 0, 4},
    {Slot::kExtra, 1, {}, 0, 1},
};

// A missing store and a failed lookup both count as 0, so a link without preferences gets no
// marks.
int IntegerPref(const PreferenceStore* preferences, int pref) {
    int value = 0;
    return preferences && preferences->GetIntegerPref(pref, value) == kStatusOk ? value : 0;
}

// Resolves a row into the arguments of ElementStyle::Create. The result belongs to the caller and
// is null when memory runs out.
ElementStyle* MakeRecord(const DefaultStyleRow& row, const PreferenceStore* preferences) {
    int spacing[ElementStyle::kSpacingCount];
    // Copied because the row is constant and a heading may replace two of the values below.
    for (int i = 0; i < ElementStyle::kSpacingCount; ++i) spacing[i] = row.spacing[i];
    int underline = row.marks & kMarkUnderline ? 1 : 0;
    int line_through = row.marks & kMarkLineThrough ? 1 : 0;
    // -1 means no colour of its own; it stays for rows without a font and for links whose colour
    // preference is off.
    int color = -1;
    FontDescription description = kDefaultFontDescription;
    const FontDescription* font = nullptr;
    // A link takes its underline and line-through from the preferences in place of the row's
    // marks, and font stays null, so the record has no font description.
    if (row.font == kLinkFont) {
        underline = IntegerPref(preferences, kPrefLinkUnderline);
        line_through = IntegerPref(preferences, kPrefLinkStrikeThrough);
        if (preferences && IntegerPref(preferences, kPrefLinkColor))
            color = static_cast<int>(preferences->GetLinkColor());
    } else if (row.font != kNoFont) {
        // Without a store the row still gets a font, the default description, but no colour.
        if (preferences) {
            preferences->GetStyleFont(row.font, description);
            color = static_cast<int>(preferences->GetStyleColor(row.font));
        }
        font = &description;
        // Entries 4 and 5 follow the font's size: a size of 24 gives 12 and 24. The absolute value
        // is taken because a size may be negative, and -24 has to give the same spacing.
        if (row.marks & kMarkSpacingFromFont) {
            spacing[4] = std::abs(description.size / 2);
            spacing[5] = std::abs(description.size);
        }
    }
    // The description is a local variable; passing its address works because Create keeps a copy
    // and not the pointer.
    return ElementStyle::Create(spacing, row.marks & kMarkItalic ? 1 : 0, row.marks & kMarkBold ? 1 : 0, font, color, 0,
                                underline, line_through);
}

}  // namespace

int CreateDefaultElementStyles(StyleTable& table, const PreferenceStore* preferences) {
    for (const DefaultStyleRow& row : kRows) {
        ElementStyle* record = MakeRecord(row, preferences);
        // Checked before storing, so the table isn't handed a null record.
        if (!record) return kStatusOutOfMemory;
        if (row.slot == Slot::kExtra)
            table.SetExtraStyle(row.index, record);
        else
            VELKA_RETURN_IF_FAILED(table.SetElementStyle(row.index, record));
    }
    return kStatusOk;
}

}  // namespace velka
