#pragma once

#include "style/cascade/style_font_queries.h"

namespace velka {

class StyleTable;

// The cascade's font questions answered by the style table: the table
// installs one while it exists, so that family names, size steps, weights
// and the element types' default looks come from the device's fonts and the
// built-in default styles.
class StyleTableQueries : public StyleFontQueries {
public:
    explicit StyleTableQueries(StyleTable* table) : table_(table) {}

    int GetFontSizeForIndex(int index) const override;
    int FindFamilyFont(const char16_t* name, int length) const override;
    bool IsValidFontNumber(int number) const override;
    int GetRelativeWeight(int number, int weight, bool bolder) const override;
    int StepFontSize(int size, bool smaller) const override;
    // The stored default style of the type; false for a type without one.
    bool GetElementStyle(int type, ElementStyleDefaults& out) const override;
    bool GetExtraStyle(int index, ElementStyleDefaults& out) const override;

private:
    StyleTable* table_;
};

}  // namespace velka
