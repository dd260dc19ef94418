/*
 * Keeps a widget's text as it is drawn and, where that differs, as it was given, and measures and
 * draws it. SetText and SetFlag fill the two buffers and mark the string for measuring; the next
 * call that needs a size or a position goes through Measure, which masks a password again, has
 * BuildRuns split the text by font and adds up the run sizes. Draw and GetCharX then walk those
 * runs with a pen that starts at the aligned x. Runs switch the device's font, so these methods
 * finish by applying the owner's font again. The composition ranges are one global set, while
 * composing_ in each string tells whether they apply to it.
 */
#include "forms/text/widget_string.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "core/text/uni_case.h"
#include "forms/painter/device_color.h"
#include "forms/painter/widget_metrics.h"
#include "forms/widgets/widget.h"
#include "render/device/drawing_device.h"
#include "style/fonts/style_table.h"

namespace velka {

namespace {

constexpr char16_t kMaskCharacter = u'*';

// The composition shown by the focused widget: its text and its target
// clause as start and end positions.
struct CompositionRanges {
    int text_start = 0;
    int text_end = 0;
    int target_start = 0;
    int target_end = 0;
};
// ClearComposition leaves these positions as they are and clears only the string's own composing_,
// so they mean nothing without that check; CompositionShown makes it.
CompositionRanges GlobalComposition;

// The text needs no terminator of its own: exactly length characters are copied and a zero is
// added in the extra slot. The result is null when memory runs out, which callers must check.
std::unique_ptr<char16_t[]> CopyText(const char16_t* text, int length) {
    std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[static_cast<std::size_t>(length) + 1]);
    if (!copy) return copy;
    std::memcpy(copy.get(), text, static_cast<std::size_t>(length) * sizeof(char16_t));
    copy[static_cast<std::size_t>(length)] = 0;
    return copy;
}

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

}  // namespace

// The old buffers are freed before the text is read, so the text must not point into this string's
// own display or value. The runs go too, since their lengths describe the old text. A null text
// leaves an empty string that still has its owner.
int WidgetString::SetText(const char16_t* text, Widget* owner) {
    flags_ |= kStringNeedsMeasuring;
    display_.reset();
    value_.reset();
    length_ = 0;
    runs_.reset();
    run_count_ = 0;
    width_ = height_ = 0;
    owner_ = owner;
    if (!text) return kStatusOk;
    int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    display_ = CopyText(text, length);
    if (!display_) return kStatusOutOfMemory;
    length_ = length;
    // Without an owner there is no transform, and the text is kept as given.
    int transform = owner ? owner->GetTextTransform() : 0;
    if (transform == kWidgetTextUppercase || transform == kWidgetTextLowercase) {
        value_ = CopyText(text, length);
        if (!value_) return kStatusOk;
        if (transform == kWidgetTextUppercase)
            UniToUpper(display_.get());
        else
            UniToLower(display_.get());
        return kStatusOk;
    }
    if (HasFlag(kStringPassword)) {
        value_ = CopyText(text, length);
        if (!value_) {
            // A password is never shown in the clear.
            display_.reset();
            // The length has to drop with the buffer, because the loops over the text run to
            // length_ without testing display_.
            length_ = 0;
            return kStatusOutOfMemory;
        }
        Mask();
    }
    return kStatusOk;
}

void WidgetString::SetOwner(Widget* owner) {
    owner_ = owner;
    flags_ |= kStringNeedsMeasuring;
}

// A separate value exists only for transformed or masked text; otherwise one buffer serves as both
// value and display.
const char16_t* WidgetString::GetValueText() const {
    return value_ ? value_.get() : GetDisplayText();
}

void WidgetString::SetFlag(std::uint32_t flag, bool on) {
    bool was_password = HasFlag(kStringPassword);
    // Any flag change asks for a new measuring, even one that sets the same value, because the
    // mnemonic flag changes the runs and the password flag the characters.
    flags_ = (on ? flags_ | flag : flags_ & ~flag) | kStringNeedsMeasuring;
    // The buffers are touched only when the password flag really changes. Masking a second time
    // would copy the asterisks over the real value. With no text yet, SetText does the masking
    // later.
    if (flag != kStringPassword || was_password == on || !display_) return;
    if (on) {
        value_ = CopyText(display_.get(), length_);
        if (!value_) {
            display_.reset();
            length_ = 0;
            return;
        }
        Mask();
    } else if (value_) {
        // The move leaves value_ null, so GetValueText reads the unmasked display from here on.
        display_ = std::move(value_);
    }
}

bool WidgetString::CompositionShown() const {
    // An empty composed text counts as no composition, so it neither uncovers a password character
    // nor draws a mark.
    return composing_ && GlobalComposition.text_start != GlobalComposition.text_end;
}

// Works from value_ and can be repeated: once the composition ends, the next call covers the last
// character again. With "abc" the display is "***", or "**c" while composing.
void WidgetString::Mask() {
    if (!HasFlag(kStringPassword) || !value_ || !display_) return;
    std::fill(display_.get(), display_.get() + length_, kMaskCharacter);
    // The character being typed stays visible.
    if (CompositionShown() && length_ > 0) display_[length_ - 1] = value_[length_ - 1];
}

// Selection and composition.

void WidgetString::SetSelection(int start, int end) {
    selection_start_ = start;
    selection_end_ = end;
}

// Position is the caret before the move and delta the distance moved. From no selection, position
// 5 and delta -1 select 4..5; then position 4 and delta -1 move the start, giving 3..5. A position
// at neither end changes nothing. The ends may cross, which Draw sorts out.
void WidgetString::ExtendSelection(int position, int delta) {
    (void)Measure();
    // A selection that has shrunk to nothing, such as 5..5, is turned into -1, -1 so that the next
    // test starts a new one at the caret.
    if (selection_start_ == selection_end_) ClearSelection();
    if (selection_start_ < 0 && selection_end_ < 0) {
        if (delta < 0)
            SetSelection(position + delta, position);
        else
            SetSelection(position, position + delta);
    } else if (position == selection_start_) {
        selection_start_ = position + delta;
    } else if (position == selection_end_) {
        selection_end_ = position + delta;
    }
}

void WidgetString::SetCompositionText(int start, int length) {
    GlobalComposition.text_start = start;
    GlobalComposition.text_end = start + length;
    composing_ = true;
    // A password's visible character depends on the composition, so its display must be masked and
    // measured again; other text does not change with it.
    if (HasFlag(kStringPassword)) flags_ |= kStringNeedsMeasuring;
}

void WidgetString::SetCompositionTarget(int start, int length) {
    GlobalComposition.target_start = start;
    GlobalComposition.target_end = start + length;
    composing_ = true;
    if (HasFlag(kStringPassword)) flags_ |= kStringNeedsMeasuring;
}

void WidgetString::ClearComposition() {
    composing_ = false;
    if (HasFlag(kStringPassword)) flags_ |= kStringNeedsMeasuring;
}

// Runs and measuring.

int WidgetString::BuildRuns(DrawingDevice*) {
    runs_.reset();
    run_count_ = 0;
    if (length_ == 0) return kStatusOk;
    StyleTable* table = GlobalStyleTable;
    int preferred = owner_->GetFontNumber();
    bool mnemonic = HasFlag(kStringMnemonic);
    const char16_t* text = display_.get();
    auto font_of = [&](char16_t c) { return table ? table->FontForCharacter(c, preferred) : preferred; };
    // Two passes over the text: count the runs, then fill them.
    for (int pass = 0; pass < 2; ++pass) {
        int count = 0;
        int current = -1;
        for (int i = 0; i < length_; ++i) {
            int font = font_of(text[i]);
            // A run starts at the first character, at a change of font and, with mnemonics, at
            // each '&' and right after it. "Sa&ve" in one font gives lengths 2, 1 and 2, so the
            // '&' can be skipped and the "v" begins a run. Testing i == 0 first keeps text[i - 1]
            // inside the buffer.
            bool breaks = i == 0 || font != current ||
                          (mnemonic && (text[i] == u'&' || text[i - 1] == u'&'));
            if (breaks) {
                if (pass == 1) runs_[count] = {font, 0};
                ++count;
                current = font;
            }
            if (pass == 1) ++runs_[count - 1].length;
        }
        if (pass == 0) {
            runs_.reset(new (std::nothrow) Run[static_cast<std::size_t>(count)]);
            if (!runs_) return kStatusOutOfMemory;
        }
        // Set only once the array exists, so a failed allocation leaves a count of 0 and no loop
        // reads a null runs_.
        run_count_ = count;
    }
    return kStatusOk;
}

int WidgetString::MeasureRun(const char16_t* text, int count, DrawingDevice* device) {
    if (!device || count <= 0) return 0;
    // Text without line breaks is measured in one call. Otherwise the remaining characters are
    // measured one by one and added up, so "ab\r\n" is as wide as "a" plus "b". The width is that
    // of the font now set on the device.
    if (std::none_of(text, text + count, IsLineBreak)) return device->GetStringWidth(text, count);
    int width = 0;
    for (int i = 0; i < count; ++i)
        if (!IsLineBreak(text[i])) width += device->GetStringWidth(text + i, 1);
    return width;
}

int WidgetString::Measure() {
    if (!HasFlag(kStringNeedsMeasuring)) return kStatusOk;
    DrawingDevice* device = owner_ ? owner_->GetDevice() : nullptr;
    // The measuring flag stays set here and when the runs cannot be built, so a later call tries
    // again, for instance once the owner has a device.
    if (!device) return -1;
    width_ = height_ = 0;
    // Must come before the widths are added up, since the masked characters are the ones drawn.
    Mask();
    owner_->ApplyFont();
    if (BuildRuns(device) < 0) return kStatusOutOfMemory;
    bool mnemonic = HasFlag(kStringMnemonic);
    int position = 0;
    for (int i = 0; i < run_count_; ++i) {
        const Run& run = runs_[i];
        const char16_t* text = display_.get() + position;
        // Advanced before the skip below, so that a skipped '&' still counts as a character
        // position.
        position += run.length;
        if (mnemonic && run.length == 1 && text[0] == u'&') continue;
        device->SetFont(run.font_number);
        height_ = std::max(height_, device->GetFontHeight());
        width_ += MeasureRun(text, run.length, device);
    }
    owner_->ApplyFont();
    // Reached with empty text or nothing but mnemonic marks; the owner's font, just applied again,
    // then gives the height.
    if (height_ == 0) height_ = device->GetFontHeight();
    flags_ &= ~kStringNeedsMeasuring;
    return kStatusOk;
}

int WidgetString::GetWidth() {
    (void)Measure();
    return width_;
}

int WidgetString::GetHeight() {
    (void)Measure();
    return height_;
}

// Relies on width_, so Measure must have run. For x 10, box width 100 and string width 31, centred
// text starts at 10 + 50 - 15 = 45 and right-aligned text at 79. Text as wide as the box or wider
// starts at x, whatever the alignment.
int WidgetString::AlignedX(int x, int width) {
    if (width_ >= width || !owner_) return x;
    int align = owner_->GetTextAlign();
    if (align == kAlignCenter) return x + width / 2 - width_ / 2;
    if (align == kAlignRight) return x + width - width_;
    return x;
}

// The index counts from the start of the string and is clamped to the run, so one before it gives
// 0 and one past it the full run width. The run's font stays set on the device.
int WidgetString::RunPrefixWidth(int run_start, const Run& run, int index, DrawingDevice* device) {
    int count = std::clamp(index - run_start, 0, run.length);
    device->SetFont(run.font_number);
    return MeasureRun(display_.get() + run_start, count, device);
}

// An index past the end gives the x after the last character, and x itself comes back when
// measuring fails. In the mnemonic string "Sa&ve", indices 2 and 3 both give the x right after
// "Sa", because the '&' takes no room.
int WidgetString::GetCharX(int x, int width, int index) {
    if (Measure() < 0) return x;
    DrawingDevice* device = owner_->GetDevice();
    int pen = AlignedX(x, width);
    bool mnemonic = HasFlag(kStringMnemonic);
    int position = 0;
    for (int i = 0; i < run_count_; ++i) {
        const Run& run = runs_[i];
        const char16_t* text = display_.get() + position;
        if (index < position + run.length) {
            pen += RunPrefixWidth(position, run, index, device);
            break;
        }
        if (!(mnemonic && run.length == 1 && text[0] == u'&')) pen += RunPrefixWidth(position, run, index, device);
        position += run.length;
    }
    owner_->ApplyFont();
    return pen;
}

// Drawing.

void WidgetString::DrawTruncated(int pen, int top, int right, const char16_t* text, int length, int mode,
                                 DrawingDevice* device) {
    static constexpr char16_t kEllipsis[] = u"...";
    int ellipsis = device->GetStringWidth(kEllipsis, 3);
    auto width_of = [&](const char16_t* part, int count) { return MeasureRun(part, count, device); };
    if (mode == kTruncateMiddle) {
        // The shortest prefix that reaches half the room, "...", then the
        // shortest suffix that reaches the rest (one less when it spills).
        int half = (right - pen - ellipsis) / 2;
        // With characters 10 wide, "..." 30 wide and 100 of room for 20 characters, half is 35 and
        // the prefix becomes 4 characters. The dots end at 70, which leaves 30 for a suffix of 3.
        // Halving the range relies on longer pieces never being narrower.
        int low = 0;
        int high = length;
        while (low < high) {
            int middle = (low + high) / 2;
            if (width_of(text, middle) >= half)
                high = middle;
            else
                low = middle + 1;
        }
        int prefix = low;
        int prefix_width = width_of(text, prefix);
        device->DrawString(pen, top, text, prefix);
        device->DrawString(pen + prefix_width, top, kEllipsis, 3);
        int start = pen + prefix_width + ellipsis;
        int room = right - start;
        int rest = length - prefix;
        low = 1;
        high = rest;
        while (low < high) {
            int middle = (low + high) / 2;
            if (width_of(text + length - middle, middle) >= room)
                high = middle;
            else
                low = middle + 1;
        }
        // When the prefix took the whole text, rest is 0 and this brings the suffix down to 0, so
        // nothing is drawn after the dots.
        int suffix = std::min(low, rest);
        if (suffix > 1 && width_of(text + length - suffix, suffix) > room) --suffix;
        if (suffix > 0) device->DrawString(right - width_of(text + length - suffix, suffix), top,
                                           text + length - suffix, suffix);
        return;
    }
    // At the end: the longest prefix that leaves room for "...".
    int room = right - pen - ellipsis;
    int low = 0;
    int high = length;
    while (low < high) {
        // Rounds up because low moves to middle itself: with low 3 and high 4, rounding down would
        // pick 3 again and never end.
        int middle = (low + high + 1) / 2;
        if (width_of(text, middle) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    // When not even one character fits beside the dots, nothing is drawn, not even the dots.
    if (low == 0) return;
    device->DrawString(pen, top, text, low);
    device->DrawString(pen + width_of(text, low), top, kEllipsis, 3);
}

void WidgetString::Draw(int x, int y, int width, int height, DrawingDevice* device, std::uint32_t color, int caret,
                        int truncation, bool underline_all) {
    if (!owner_ || !device || Measure() < 0) return;
    owner_->ApplyFont();
    int string_height = height_ ? height_ : device->GetFontHeight();
    bool focused = owner_->IsFocused(false);
    std::uint32_t selection_text = WidgetMetrics::GetColor(focused ? kColorSelectionText : kColorSelectionTextInactive);
    std::uint32_t selection_back = WidgetMetrics::GetColor(focused ? kColorSelection : kColorSelectionInactive);
    int pen = AlignedX(x, width);
    int start_x = pen;
    int top = y + height / 2 - string_height / 2;

    int span_start = 0;
    int span_end = 0;
    // The target clause of a composition takes the place of the selection; the two are never
    // highlighted together.
    if (CompositionShown() && GlobalComposition.target_start != GlobalComposition.target_end) {
        span_start = GlobalComposition.target_start;
        span_end = GlobalComposition.target_end;
    } else if (selection_start_ != selection_end_) {
        span_start = std::min(selection_start_, selection_end_);
        span_end = std::max(selection_start_, selection_end_);
    }
    bool span = span_start != span_end;

    bool mnemonic = HasFlag(kStringMnemonic);
    bool underline_next = false;
    int underline_x = 0;
    int underline_width = 0;
    int position = 0;
    for (int i = 0; i < run_count_; ++i) {
        const Run& run = runs_[i];
        const char16_t* text = display_.get() + position;
        int run_start = position;
        position += run.length;
        if (mnemonic && run.length == 1 && text[0] == u'&') {
            // Remembered until the next drawn run, whose first character is the marked one, since
            // BuildRuns starts a run right after the '&'.
            underline_next = HasFlag(kStringUnderlineMnemonic);
            continue;
        }
        device->SetFont(run.font_number);
        // Set for each run, because highlighting the run before leaves the selection's text colour
        // on the device.
        SetDeviceColor(device, color);
        int run_width = MeasureRun(text, run.length, device);
        // Only the run that crosses the right edge of the box is cut, and the runs after it are
        // not drawn. With a highlighted span the text is not shortened, so the span's positions
        // still match what is drawn.
        if (!span && truncation != kTruncateNone && pen + run_width > x + width) {
            DrawTruncated(pen, top, x + width, text, run.length, truncation, device);
            break;
        }
        device->DrawString(pen, top, text, run.length);
        if (underline_next) {
            underline_x = pen;
            underline_width = MeasureRun(text, 1, device);
            underline_next = false;
        }
        // Tests whether the half-open ranges overlap. A span 2..8 over a run 5..12 highlights 5..8
        // here, and the earlier runs cover the rest.
        if (span && span_start < position && span_end > run_start) {
            int from = pen + RunPrefixWidth(run_start, run, std::max(span_start, run_start), device);
            int to = pen + RunPrefixWidth(run_start, run, std::min(span_end, position), device);
            if (device->PushClipRect(from, top + 1, to - from, string_height - 1) == kStatusOk) {
                FillWithColor(device, from, top + 1, to - from, string_height - 1, selection_back);
                SetDeviceColor(device, selection_text);
                // The whole run is drawn again from the same pen and the clip keeps only the span,
                // so the highlighted characters land exactly on the ones below. The clip is popped
                // only when the push succeeded.
                device->DrawString(pen, top, text, run.length);
                device->PopClipRect();
            }
        }
        pen += run_width;
    }
    owner_->ApplyFont();

    if (CompositionShown()) {
        int from = GetCharX(x, width, GlobalComposition.text_start);
        int to = GetCharX(x, width, GlobalComposition.text_end);
        FillWithColor(device, from, top + string_height - 2, to - from, 1, 0x0000FF);
    }
    // The box's x is passed, not the pen, because GetCharX applies the alignment itself.
    if (caret != kNoCaret) device->InvertRect({GetCharX(x, width, caret), top + 1, 1, string_height - 1});
    if (underline_all)
        FillWithColor(device, start_x, top + string_height - 1, pen - start_x, 1, color);
    else if (underline_width > 0)
        FillWithColor(device, underline_x, top + string_height - 1, underline_width, 1, color);
}

// Uses the font already set on the device. Without memory for the reversed copy it reports the
// status and draws nothing.
void WidgetString::DrawRightToLeft(DrawingDevice* device, int x, int y, const char16_t* text, int count,
                                   int sel_start, int sel_end, std::uint32_t text_color,
                                   std::uint32_t sel_text_color, std::uint32_t sel_back_color, int height) {
    if (!device || !text || count <= 0) return;
    // Logical order reversed is the order on the screen.
    std::unique_ptr<char16_t[]> visual(new (std::nothrow) char16_t[static_cast<std::size_t>(count)]);
    if (!visual) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    std::reverse_copy(text, text + count, visual.get());
    SetDeviceColor(device, text_color);
    device->DrawString(x, y, visual.get(), count);
    if (sel_start == sel_end) return;
    // Clamping keeps the measuring below inside the text, and sorting accepts a selection given
    // from either end.
    int first = std::clamp(std::min(sel_start, sel_end), 0, count);
    int last = std::clamp(std::max(sel_start, sel_end), 0, count);
    // The characters after the selection stand to its left on the screen. With 10 characters and a
    // selection 2..5, the highlight starts after the width of characters 5 to 9 and is as wide as
    // characters 2 to 4.
    int left = x + MeasureRun(text + last, count - last, device);
    int span = MeasureRun(text + first, last - first, device);
    if (device->PushClipRect(left, y, span, height) != kStatusOk) return;
    FillWithColor(device, left, y, span, height, sel_back_color);
    SetDeviceColor(device, sel_text_color);
    device->DrawString(x, y, visual.get(), count);
    device->PopClipRect();
}

}  // namespace velka
