#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
struct CascadedProps;
struct StyleDocumentFacts;

// The font-size rule that means "no rule": sizes stay as specified.
inline constexpr int kNoFontRule = 3;

// The small-screen settings of a document's layout mode: how much author
// style is used (0 none, 1 colours, float and position offsets only, 2
// all), the font-size rule and the two rendering-mode sets it blends.
struct ModeSettings {
    int mode_index = 0;
    int next_index = 0;
    int font_rule = kNoFontRule;
    int author_level = 2;
    int blend_percent = 0;
};

// The window's layout mode of the document's (0 without a window).
int LayoutModeOf(const DocumentTree* document);

ModeSettings ReadModeSettings(const DocumentTree* document, const StyleDocumentFacts& facts);

// The small-screen font-size rule: the sizes of the mode's five size steps
// (element type 0, H1, H2 and FONT by its SIZE have a step) blended with the
// next mode's or with the specified size.
void ApplyModeFontSize(const MarkupElement* element, CascadedProps& record, const CascadedProps& parent,
                       const ModeSettings& mode);

}  // namespace velka
