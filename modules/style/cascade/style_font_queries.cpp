#include "style/cascade/style_font_queries.h"

namespace velka {

StyleFontQueries* g_style_font_queries = nullptr;

int FontSizeForIndex(int index) {
    return g_style_font_queries ? g_style_font_queries->GetFontSizeForIndex(index) : -1;
}

int FindFamilyFont(const char16_t* name, int length) {
    return g_style_font_queries ? g_style_font_queries->FindFamilyFont(name, length) : -1;
}

bool IsValidFontNumber(int number) {
    return g_style_font_queries && g_style_font_queries->IsValidFontNumber(number);
}

int GetRelativeWeight(int number, int weight, bool bolder) {
    if (g_style_font_queries) return g_style_font_queries->GetRelativeWeight(number, weight, bolder);
    if (bolder) return weight < 9 ? weight + 1 : weight;
    return weight > 1 ? weight - 1 : weight;
}

int StepFontSize(int size, bool smaller) {
    return g_style_font_queries ? g_style_font_queries->StepFontSize(size, smaller) : -1;
}

bool GetElementStyle(int type, ElementStyleDefaults& out) {
    return g_style_font_queries && g_style_font_queries->GetElementStyle(type, out);
}

bool GetExtraStyle(int index, ElementStyleDefaults& out) {
    return g_style_font_queries && g_style_font_queries->GetExtraStyle(index, out);
}

}  // namespace velka
