#pragma once

#include <cstdint>

#include "layout/boxes/layout_box.h"
#include "style/words/word_scanner.h"

namespace velka {

class DrawingDevice;

// The bits a text box keeps in its word records beside the scanner's.
struct TextWordBits {
    static constexpr std::uint32_t kWidthMask = 0x7fff;
    static constexpr std::uint32_t kAfterSpace = 1u << 25;
    static constexpr std::uint32_t kSpaceCollapsed = 1u << 26;
    static constexpr std::uint32_t kFirstLineWidth = 1u << 30;
};

// The flags for the device's text calls: the text transform, small caps,
// and whether the word follows white space (capitalize changes only those).
int GetTextDrawFlags(const CascadedProps& props, const WordInfo& word);

// The box of a text node: its layout cuts the text into words, measures
// them in their fonts and hands them one by one to the line builder of the
// container with their spaces, tabs, forced breaks and break rules,
// following the white-space mode. The words are kept with their widths
// for the next pass until the text changes.
class TextBox : public LayoutBox {
public:
    // The largest text the process-wide scratch array scans; longer texts
    // scan into an array of their own length.
    static constexpr int kScratchWords = 4000;

    explicit TextBox(MarkupElement* text) : LayoutBox(text) {}
    ~TextBox() override;

    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_width) override;
    bool IsTextBox() override { return true; }
    // An element shown as a text (an OBJECT's STANDBY) hides its children.
    int SuppressesChildBoxes() override { return 1; }
    bool IsEmptyText() override { return word_count_ == 0; }
    int InvalidateText() override;
    std::int32_t GetLineStart() override { return line_start_; }
    int GetJustifyExtra(Line* line) override;
    // Hands the walker the words of the node that lie on the line, at
    // their x on the line (spread on justified lines): 0 when the line
    // ends inside the node (or at its end), 1 when the walk of the line
    // goes on with the next box.
    [[nodiscard]] int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;
    bool IsSelected() override { return selected_; }
    void SetSelected(bool selected) override { selected_ = selected; }

    int WordCount() const { return word_count_; }
    const WordInfo* GetWords() const { return words_; }
    // Width of the run placed in the current pass.
    std::int32_t RunWidth() const { return run_width_; }
    // The width of a space for normal lines, and for a first line laid out
    // with first-line properties; 0 until measured.
    int SpaceWidth(bool first_line) const {
        return static_cast<int>((space_word_ >> (first_line ? kFirstLineSpaceShift : 0)) & kSpaceMask);
    }
    // The sum of the word lengths.
    int GetCharacterCount() const;
    // Splits word index at the last character that fits in the width: 3
    // split (the word is now two), 2 nothing may be split off, -2 out of
    // memory (the words stay as they were). At a line start at least one
    // character is split off.
    [[nodiscard]] int SplitWord(int index, int width, DrawingDevice* device, const CascadedProps& props, bool at_line_start);

private:
    static constexpr std::uint32_t kSpaceMask = 0x1fff;
    static constexpr int kFirstLineSpaceShift = 13;
    static constexpr std::uint32_t kRescan = 1u << 28;

    struct RunContext;

    // Scans the text into words again from the character at from (those
    // before it show in a ::first-letter element); false when memory ran
    // out.
    bool ScanWords(const char16_t* text, int from, int length, const CascadedProps& props, LayoutContext* context,
                   bool after_space);
    // Keeps the scanned words, re-using the array when the count is the
    // same; false when memory ran out.
    bool KeepWords(const WordInfo* scanned, int count);
    // Measures a word in its font when it has no width for the mode.
    void MeasureWord(WordInfo& word, const char16_t* text, DrawingDevice* device, const CascadedProps& props,
                     bool first_line);
    // The width a word takes on its line: a soft hyphen none, a tab the
    // advance to its tab stop, every other word its measured width.
    int WidthOnLine(const WordInfo& word, const char16_t* text) const;
    // The space the line gives after the word in the white-space mode.
    int SpaceAfter(const WordInfo& word, int white_space) const;
    [[nodiscard]] int PlaceWord(RunContext& run, int index);
    [[nodiscard]] int PlaceAfterWord(RunContext& run, int index);
    void FreeWords();

    std::int32_t run_width_ = 0;
    std::int32_t line_start_ = 0;
    WordInfo* words_ = nullptr;
    std::uint16_t word_count_ = 0;
    std::uint32_t space_word_ = 0;
    bool selected_ = false;
};

}  // namespace velka
