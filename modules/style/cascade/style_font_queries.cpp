/*
 * Routes font and default-style questions to the installed table. While the global pointer is null
 * it answers itself: -1 for sizes and family numbers, false for checks and default looks, with the
 * caller's out record left untouched.
 */
#include "style/cascade/style_font_queries.h"

namespace velka {

StyleFontQueries* GlobalStyleFontQueries = nullptr;

int FontSizeForIndex(int index) {
    return GlobalStyleFontQueries ? GlobalStyleFontQueries->GetFontSizeForIndex(index) : -1;
}

int FindFamilyFont(const char16_t* name, int length) {
    return GlobalStyleFontQueries ? GlobalStyleFontQueries->FindFamilyFont(name, length) : -1;
}

bool IsValidFontNumber(int number) {
    return GlobalStyleFontQueries && GlobalStyleFontQueries->IsValidFontNumber(number);
}

int GetRelativeWeight(int number, int weight, bool bolder) {
    if (GlobalStyleFontQueries) return GlobalStyleFontQueries->GetRelativeWeight(number, weight, bolder);
    // Without a table the weight moves one step within 1 to 9: bolder turns 4 into 5 and leaves 9
    // alone.
    if (bolder) return weight < 9 ? weight + 1 : weight;
    return weight > 1 ? weight - 1 : weight;
}

int StepFontSize(int size, bool smaller) {
    return GlobalStyleFontQueries ? GlobalStyleFontQueries->StepFontSize(size, smaller) : -1;
}

bool GetElementStyle(int type, ElementStyleDefaults& out) {
    return GlobalStyleFontQueries && GlobalStyleFontQueries->GetElementStyle(type, out);
}

bool GetExtraStyle(int index, ElementStyleDefaults& out) {
    return GlobalStyleFontQueries && GlobalStyleFontQueries->GetExtraStyle(index, out);
}

}  // namespace velka
