#pragma once

#include <cstdint>
#include <memory>

namespace velka {

class DrawingDevice;
class Widget;

// Flags of a widget string.
inline constexpr std::uint32_t kStringPassword = 1u << 1;        // drawn masked
inline constexpr std::uint32_t kStringMnemonic = 1u << 2;        // '&' marks the next character
inline constexpr std::uint32_t kStringUnderlineMnemonic = 1u << 3;
inline constexpr std::uint32_t kStringNeedsMeasuring = 1u << 4;

// Truncation modes of WidgetString::Draw: none, "..." in the middle, "..."
// at the end.
inline constexpr int kTruncateNone = 0;
inline constexpr int kTruncateMiddle = 1;
inline constexpr int kTruncateEnd = 2;

// No caret to draw.
inline constexpr int kNoCaret = -1;

// The displayed text of a widget: a button label, the line of an edit
// field, a list item. It keeps the value the owner gave and the text drawn
// (upper- or lower-cased by the owner's text transform, or masked for a
// password), splits the drawn text into runs by font so that every
// character is drawn in a face that has it, measures in the owner's font
// (once per change) and draws with alignment, selection, the marks of an
// input-method composition, a caret, a mnemonic underline and truncation
// with "...". Measuring and drawing need an owner attached to a device.
class WidgetString {
public:
    // A run of characters drawn in one face.
    struct Run {
        int font_number;
        int length;
    };

    WidgetString() = default;
    WidgetString(const WidgetString&) = delete;
    WidgetString& operator=(const WidgetString&) = delete;

    // Copies the text (null: empty) and takes the owner: 0, or -2 when the
    // copy cannot be made (the string is then empty).
    [[nodiscard]] int SetText(const char16_t* text, Widget* owner);
    void SetOwner(Widget* owner);
    // What the owner was given: untransformed and unmasked.
    const char16_t* GetValueText() const;
    int GetValueLength() const { return length_; }
    // What is drawn.
    const char16_t* GetDisplayText() const { return display_ ? display_.get() : u""; }
    int GetLength() const { return length_; }

    void SetFlag(std::uint32_t flag, bool on);
    bool HasFlag(std::uint32_t flag) const { return (flags_ & flag) != 0; }
    void SetMaxLength(int length) { max_length_ = length; }
    int GetMaxLength() const { return max_length_; }

    // Measured size in document units (0 without an attached owner).
    int GetWidth();
    int GetHeight();
    // The runs of the last measuring.
    int GetRunCount() const { return run_count_; }
    const Run& GetRun(int index) const { return runs_[index]; }

    // Selection by character positions; -1, -1 for none. A start beyond
    // the end draws the span from end to start.
    void SetSelection(int start, int end);
    void ClearSelection() { SetSelection(-1, -1); }
    void ExtendSelection(int position, int delta);
    int GetSelectionStart() const { return selection_start_; }
    int GetSelectionEnd() const { return selection_end_; }

    // The input-method composition, shared by all strings (only the
    // focused widget composes): the composed text and its target clause,
    // each as a start and a length.
    void SetCompositionText(int start, int length);
    void SetCompositionTarget(int start, int length);
    void ClearComposition();

    // The x of a character index when drawn in a box from x of that width.
    int GetCharX(int x, int width, int index);
    // Draws the string in the box, vertically centred and aligned by the
    // owner; caret is a position or kNoCaret; truncation a mode above.
    void Draw(int x, int y, int width, int height, DrawingDevice* device, std::uint32_t color, int caret,
              int truncation, bool underline_all);

    // The width of characters; line breaks are skipped.
    static int MeasureRun(const char16_t* text, int count, DrawingDevice* device);
    // Right-to-left text (in logical order) drawn right to left, with the
    // span selStart..selEnd highlighted; the selection is measured from the
    // end of the text.
    static void DrawRightToLeft(DrawingDevice* device, int x, int y, const char16_t* text, int count, int sel_start,
                                int sel_end, std::uint32_t text_color, std::uint32_t sel_text_color,
                                std::uint32_t sel_back_color, int height);

private:
    // Measures when needed: 0, or -1 without owner, device or font.
    int Measure();
    [[nodiscard]] int BuildRuns(DrawingDevice* device);
    void Mask();
    // The start x of the string in a box.
    int AlignedX(int x, int width);
    // Width of the characters of a run before an index inside it.
    int RunPrefixWidth(int run_start, const Run& run, int index, DrawingDevice* device);
    // Draws as much of the run as fits before the box end, then "...".
    void DrawTruncated(int pen, int top, int right, const char16_t* text, int length, int mode,
                       DrawingDevice* device);
    bool CompositionShown() const;

    Widget* owner_ = nullptr;
    std::unique_ptr<char16_t[]> display_;
    std::unique_ptr<char16_t[]> value_;
    int length_ = 0;
    std::unique_ptr<Run[]> runs_;
    int run_count_ = 0;
    std::uint32_t flags_ = kStringNeedsMeasuring;
    int width_ = 0;
    int height_ = 0;
    int max_length_ = 0xFFFA;
    bool composing_ = false;
    int selection_start_ = -1;
    int selection_end_ = -1;
};

}  // namespace velka
