#pragma once

#include <cstdint>
#include <vector>

#include "layout/walkers/element_area_walker.h"
#include "layout/walkers/text_decorations.h"

namespace velka {

class LayoutTextSelection;

// The colours a paint adjusts text to: below a contrast threshold between
// text and background luminance, text on a dark background takes the light
// colour and text on a light background the dark one. A threshold of 0
// keeps every colour.
struct TextContrast {
    int threshold = 0;
    std::int32_t light = 0xFFFFFF;
    std::int32_t dark = 0;

    // The colour text is painted in over the background (-1: none known);
    // both are colour words (plain RGB, named or system colours).
    std::int32_t Adjust(std::int32_t text, std::int32_t background) const;
};

// Luminance of a colour 0x00BBGGRR: (299 R + 587 G + 114 B) / 1000.
int Luminance(std::int32_t color);

// Paints the laid-out page into a rectangle of the drawing device: in pass
// 1 the backgrounds and borders of the boxes, in pass 2 the text with its
// decorations and the selection, replaced content and list markers.
// Scrollable areas and boxes with hidden overflow clip what they hold.
class PaintWalker : public ElementAreaWalker {
public:
    PaintWalker(LayoutDocument* document, DrawingDevice* device, const Rect& paint_rect,
                LayoutTextSelection* selection, const TextContrast& contrast);

    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    // A painted marquee moves on by the time passed and asks to be painted
    // again.
    void VisitMarquee(MarqueeContent* content, const CascadedProps& props) override;
    void LeaveBox(const CascadedProps& props, LayoutBox* box, int value) override;
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override;
    void LeaveBlockContent(CascadeEntry* level, LayoutBox* box) override;
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    void BeginTextBox(const CascadedProps& props, LayoutBox* text_box) override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;
    void EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) override;
    int EnterScrollArea(const CascadedProps& props, ScrollableContainer* container, int width, int height) override;
    void LeaveScrollArea() override;
    void VisitReplaced(const CascadedProps& props, BoxContent* content) override;
    // A table whose borders collapse paints its edges over its cells'
    // backgrounds.
    void LeaveTable(TableContent* table) override;

    int BeginDecoration(MarkupElement* element, int decoration, std::int32_t color) override;
    void EndDecoration(MarkupElement* element, int decoration) override;
    void DropLevelDecorations(CascadeEntry* level, MarkupElement* element) override;

    int ListItemDepth() const { return list_item_depth_; }

private:
    void PaintBoxBackground(CascadeEntry* level, LayoutBox* box);
    void PaintInlineBackground(const CascadedProps& props, LayoutBox* box, const Rect& piece, bool first, bool last);
    void PaintInlineTable(const CascadedProps& props, LayoutBox* box, TableContent* table, const Rect& rect);
    // Clips pushed by a box or a block content, popped when it is left.
    bool PushClip(int x, int y, int width, int height);
    void PopClips(int count);
    // Paints the marker of the list item of the nearest level (from the
    // given one up) whose box is a list item, with the enclosing items'
    // markers first when several items begin on the line.
    void PaintListMarkers(CascadeEntry* level, Line* line, int depth, int indent);
    void PaintMarker(const CascadedProps& props, LayoutBox* item, Line* line, int indent);
    // Draws a word, the part inside the selection on the selection colours.
    void DrawWord(LayoutBox* text_box, const TextWord& word, int y);
    void DrawDecorations(const CascadedProps& props);
    // Ends the decorations of the levels dropped at a text, but for those
    // dropped at the text being painted.
    void EndDroppedDecorations(const MarkupElement* painted);

    LayoutTextSelection* selection_;
    TextContrast contrast_;
    int list_item_depth_ = 0;
    // The text colour begun with the current text box.
    std::int32_t text_color_ = -1;
    // The run of words that the decorations of a text box underline.
    static constexpr int kNoRun = static_cast<int>(0x80000000u);
    int run_start_ = kNoRun;
    int run_width_ = 0;
    int run_baseline_ = 0;
    // Whether each block content and scroll area entered pushed a clip.
    std::vector<bool> block_clips_;
    std::vector<bool> scroll_clips_;
    TextDecorations decorations_;
    // Levels taken out of use at a text whose decorations still underline
    // it: the text and the element that started them.
    struct DroppedDecorations {
        const MarkupElement* text;
        MarkupElement* owner;
    };
    std::vector<DroppedDecorations> dropped_at_text_;
};

// Paints the page below the root element into a rectangle of the device
// (document coordinates) with the selection and the contrast: 0, or -2
// when memory ran out while painting.
[[nodiscard]] int PaintPage(MarkupElement* root, LayoutDocument* document, DrawingDevice* device, const Rect& area,
                            LayoutTextSelection* selection, const TextContrast& contrast);

}  // namespace velka
