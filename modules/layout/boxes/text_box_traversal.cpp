// The walk of a text box's words on one line. Words keep no place of their
// own: a word's x follows from the running inline position where the run
// began (the box's line start) and the widths and spaces of the words
// before it, exactly as the layout handed them to the line builder.

#include <cmath>

#include "doctree/element/markup_element.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/text_box.h"
#include "layout/lines/line.h"
#include "layout/lines/line_justification.h"
#include "layout/walkers/box_walker.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr char16_t kSoftHyphen = 0xAD;

}  // namespace

int TextBox::WidthOnLine(const WordInfo& word, const char16_t* text) const {
    if (!(word.flags & WordInfo::kTab) && word.length > 0 && text[word.start] == kSoftHyphen) return 0;
    return static_cast<int>(word.flags & TextWordBits::kWidthMask);
}

int TextBox::SpaceAfter(const WordInfo& word, int white_space) const {
    if (!(word.flags & WordInfo::kSpaceFollows) || (word.flags & TextWordBits::kSpaceCollapsed)) return 0;
    if (white_space == kWhiteSpacePreWrap) return 0;
    return SpaceWidth(word.flags & TextWordBits::kFirstLineWidth);
}

int TextBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    (void)offset;
    MarkupElement* node = GetElement();
    const char16_t* text = node->GetDisplayText();
    if (!line || !level || line_start_ == kNoLineStart || !text || word_count_ == 0) return 1;
    std::int32_t line_end = line->inline_start + line->used_width;
    if (line_start_ >= line_end) return 0;

    // Continue where the walk of the previous line left the node.
    int index = 0;
    std::int32_t position = line_start_;
    if (walker->text_node == node && walker->text_x <= line->inline_start && walker->word_index <= word_count_) {
        index = walker->word_index;
        position = walker->text_x;
    }
    CascadeEntry* own = level->PushElementPath(walker->Context().tree, node, walker, nullptr);
    if (!own) {
        walker->failed = 1;
        return 0;
    }
    const CascadedProps& props = own->properties;
    int white_space = props.white_space;
    // Skip the words of earlier lines.
    for (; index < word_count_; ++index) {
        const WordInfo& word = words_[index];
        if (position >= line->inline_start) break;
        position += WidthOnLine(word, text) + SpaceAfter(word, white_space);
    }

    double share = JustifyShare(line, LineProperties(own));
    GapsPassedOn(walker, line);
    bool visible = props.visibility == kCssKeywordVisible || walker->HiddenText();
    DrawingDevice* device = visible ? walker->GetDrawingDevice() : nullptr;
    if (visible) {
        if (device) ApplySavedFontToDevice(props, device);
        walker->BeginTextBox(props, this);
    }
    int x = static_cast<int>(position - line->inline_start);
    int baseline = line->baseline + InlineBaselineShift(own->Shallower());
    for (; index < word_count_; ++index) {
        const WordInfo& word = words_[index];
        int width = WidthOnLine(word, text);
        int space = SpaceAfter(word, white_space);
        bool soft_hyphen = width == 0 && word.length > 0 && text[word.start] == kSoftHyphen;
        // A soft hyphen where the line breaks ends the line before.
        if (position > line_end || (position == line_end && !soft_hyphen) || position + width > line_end) break;
        if (word.flags & TextWordBits::kSpaceCollapsed) {
            position += width;
            continue;
        }
        int shift = static_cast<int>(share * walker->gaps_passed);
        int extra = 0;
        if (share > 0 && space > 0 && position + width + space < line_end) {
            extra = static_cast<int>(std::ceil(share));
            ++walker->gaps_passed;
        }
        // A soft hyphen shows only where the line breaks at it.
        bool shown = !soft_hyphen || position + space >= line_end;
        x = static_cast<int>(position - line->inline_start) + shift;
        if (visible && shown) {
            if (device && word.FontNumber() != WordInfo::kNoFont && word.FontNumber() != device->GetCurrentFontNumber())
                device->SetFont(word.FontNumber());
            TextWord visit;
            visit.text = text + word.start;
            visit.length = word.length;
            visit.width = soft_hyphen ? static_cast<int>(word.flags & TextWordBits::kWidthMask) : width;
            visit.space = space;
            visit.extra_space = extra;
            visit.flags = word.flags;
            visit.x = x;
            visit.baseline = baseline;
            visit.offset = word.start;
            visit.text_flags = GetTextDrawFlags(props, word);
            walker->VisitText(this, props, visit);
        }
        position += width + space;
        x += width + space + extra;
        if (walker->Found() || walker->failed) break;
    }
    walker->text_node = node;
    walker->word_index = index;
    walker->text_x = position;
    if (visible) walker->EndTextBox(props, this, x);
    if (index < word_count_) return 0;
    if (position < line_end) return 1;
    // The last word ends the line: the walk goes on only to a float after
    // it.
    return FloatFollows(node) ? 1 : 0;
}

}  // namespace velka
