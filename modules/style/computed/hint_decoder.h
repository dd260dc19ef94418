#pragma once

#include "style/cascade/hint_entry.h"

namespace velka {

class CssDeclaration;
struct CascadedProps;
struct HintNumber;
struct StyleDocumentFacts;

// The "v-skin" markers of width and height, which the display fix-ups turn
// into auto.
inline constexpr int kWidthSkin = 0x8001;
inline constexpr int kHeightSkin = static_cast<int>(0x80000001u);

// Decodes an element's style hints into its computed properties, one hint
// at a time in array order: "inherit" takes the parent's value, a value
// that is not given leaves the field alone, lengths convert with the
// element's font size at that moment as em base, against the containing
// height for vertical edges and sizes and the containing width for all
// others.
class HintDecoder {
public:
    HintDecoder(CascadedProps& record, const CascadedProps& parent, const StyleDocumentFacts& facts)
        : r_(record), p_(parent), facts_(facts) {}

    // With only_author_colors (the small-screen modes that keep author
    // colours only), just the float, colour, position offsets and
    // background hints are used. Answers true when the hint was a font
    // hint.
    bool Apply(const HintEntry& hint, bool only_author_colors);
    // A vertical-align percentage counts of the line height, which needs
    // the element's font metrics: applied once they are known.
    void ApplyPendingVerticalAlign();
    // The font hint gave an absolute or relative size.
    bool FontSizeGiven() const { return font_size_given_; }

private:
    int Length(const HintNumber& number, int percentage_base, bool horizontal, int lowest, int highest,
               int current) const;
    void Box(const HintEntry& hint, bool float_only);
    void Font(const HintEntry& hint);
    void Margins(const HintEntry& hint);
    void ColorAndStyle(std::uint32_t value, std::int32_t& color, std::int16_t& style, std::int32_t parent_color,
                       std::int16_t parent_style);
    void Borders(const HintEntry& hint);
    int ClipEdge(const CssDeclaration& clip, int index, int fallback, int lowest, int highest,
                 bool horizontal) const;
    void Offsets(const HintEntry& hint);
    void Sizes(const HintEntry& hint);
    void MinMax(const HintEntry& hint);
    void LineHeightAndAlign(const HintEntry& hint);
    void Spacing(const HintEntry& hint);
    void TableAndList(const HintEntry& hint);
    void Background(const HintEntry& hint);
    void BackgroundPosition(const HintEntry& hint);
    void PagedMedia(const HintEntry& hint);
    void Clip(const HintEntry& hint);
    void Marquee(const HintEntry& hint);

    CascadedProps& r_;
    const CascadedProps& p_;
    const StyleDocumentFacts& facts_;
    bool font_size_given_ = false;
    int pending_align_percent_ = 0;
    bool pending_align_hundredths_ = false;
    bool has_pending_align_ = false;
};

}  // namespace velka
