#pragma once

namespace velka {

// What the cascade asks of the font database and default-style table: the
// sizes of the HTML size steps, the numbers of family names, the weights a
// face offers. The table installs itself at start-up; until it does, the
// answers are those of a device that knows no fonts (no size steps, no
// valid font numbers, weights counted one by one).
class StyleFontQueries {
public:
    virtual ~StyleFontQueries() = default;

    // Pixels of an HTML size step (index 1 to 7; 0 counts as 1, above 7 as
    // 7) at the default base font; -1 without one.
    virtual int GetFontSizeForIndex(int index) const = 0;
    // The font number of a family name; count + 1 (invalid) when it names
    // no face.
    virtual int FindFamilyFont(const char16_t* name, int length) const = 0;
    virtual bool IsValidFontNumber(int number) const = 0;
    // The next heavier (or lighter) weight that the face offers, the weight
    // itself when none.
    virtual int GetRelativeWeight(int number, int weight, bool bolder) const = 0;
    // The next larger or smaller HTML size step after a size; -1 without a
    // default base font.
    virtual int StepFontSize(int size, bool smaller) const = 0;
    // The default look of an element type; false when the table has none.
    virtual bool GetElementStyle(int type, struct ElementStyleDefaults& out) const = 0;
    // One of the extra looks (index 0 to 7) that form controls take their
    // fonts from; false when the table keeps none.
    virtual bool GetExtraStyle(int index, struct ElementStyleDefaults& out) const {
        (void)index, (void)out;
        return false;
    }
};

extern StyleFontQueries* GlobalStyleFontQueries;

// The queries through the installed table, or the answers without one.
int FontSizeForIndex(int index);
int FindFamilyFont(const char16_t* name, int length);
bool IsValidFontNumber(int number);
int GetRelativeWeight(int number, int weight, bool bolder);
int StepFontSize(int size, bool smaller);

}  // namespace velka

namespace velka {

// The built-in default look of an element type: margins and, when it has
// one, a font.
struct ElementStyleDefaults {
    int margin_top = 0;
    int margin_left = 0;
    int margin_right = 0;
    int margin_bottom = 0;
    bool has_font = false;
    // Pixels; relative sizes count from the parent's.
    int font_size = 0;
    bool size_is_relative = false;
    int weight = 4;
    bool italic = false;
    int font_number = -1;
    int color = -1;
};

// The default look of a type, and an extra look, from the installed table;
// none without one.
bool GetElementStyle(int type, ElementStyleDefaults& out);
bool GetExtraStyle(int index, ElementStyleDefaults& out);

}  // namespace velka
