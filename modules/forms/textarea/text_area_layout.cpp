/*
 * Holds the text as a linked list of runs, breaks it into visual lines and translates between text
 * offsets, runs and points. An edit goes through Replace, which lays out the paragraphs it touches
 * again; PositionRuns then gives the runs their places, and after that the caret can be set. The
 * caret is kept as a run and an offset in it, the selection as offsets in the whole text. The list
 * ends in one extra break that does not count as text. Changes are bracketed by BeginUpdate and
 * EndUpdate, which gather one dirty rectangle for the owner.
 */
#include "forms/textarea/text_area_layout.h"

#include <algorithm>
#include <new>

#include "core/status.h"
#include "core/text/uni_case.h"
#include "encodings/linebreak/line_break_table.h"
#include "forms/edit/caret_stops.h"
#include "forms/textarea/text_area_widget.h"
#include "render/device/drawing_device.h"
#include "style/fonts/style_table.h"

namespace velka {

namespace {

// Two units long; the length counts, CopyText and the step past a break in LayOut rely on that.
constexpr char16_t kBreak[] = u"\r\n";
constexpr int kTabColumns = 6;
// Runs stay short enough to measure and draw in one call.
constexpr int kMaxRunLength = 2048;
// Words longer than this are measured piece by piece.
constexpr int kLongWord = 64;

// A tab is refused here because LayOutParagraph handles it apart: its width depends on where it
// stands in the line.
bool IsBreakOpportunity(char16_t unit) {
    if (unit == u'\t') return false;
    if (IsUniWhitespace(unit)) return true;
    return (LineBreakTable::GetClass(unit) & (LineBreakTable::kBreakAfter | LineBreakTable::kNoBreakBefore)) != 0;
}

// The text with every lone CR and lone LF made a CR LF.
std::u16string WithCrLf(const char16_t* text, int count) {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += kBreak;
            // A CR LF pair is taken as one break: "a\r\nb\n" keeps its first break as it is and
            // has the LF at the end widened to a pair.
            if (c == u'\r' && i + 1 < count && text[i + 1] == u'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

TextAreaLayout::TextAreaLayout(TextAreaWidget* owner) : owner_(owner) {}

DrawingDevice* TextAreaLayout::Device() const {
    return owner_ ? owner_->GetDevice() : nullptr;
}

// Without the style table, characters are measured in the layout's own font.
int TextAreaLayout::FontOf(char16_t unit) const {
    return GlobalStyleTable ? GlobalStyleTable->FontForCharacter(unit, font_number_) : font_number_;
}

// Measuring and breaking.

int TextAreaLayout::MeasureRange(const char16_t* text, int start, int end) {
    DrawingDevice* device = Device();
    // Without a device everything measures 0, so layout still runs but finds no line too wide.
    if (!device || end <= start) return 0;
    if (end - start == 1) {
        // Single characters are measured once per font.
        std::uint32_t key = static_cast<std::uint32_t>(FontOf(text[start])) << 16 | text[start];
        // The key holds the font in the upper bits and the unit in the lower 16: font 2 with 0x41
        // gives 0x20041, and shifting right by 16 gives the font back. SetText empties the cache.
        auto known = unit_widths_.find(key);
        if (known != unit_widths_.end()) return known->second;
        device->SetFont(static_cast<int>(key >> 16));
        int width = device->GetStringWidth(text + start, 1);
        unit_widths_.emplace(key, width);
        return width;
    }
    int width = 0;
    int from = start;
    int font = FontOf(text[start]);
    for (int i = start + 1; i <= end; ++i) {
        // The range is cut where the font changes and each stretch is measured in one call. The
        // loop runs one step past the last unit so that the final stretch is measured as well.
        int next = i < end ? FontOf(text[i]) : -1;
        if (i < end && next == font) continue;
        device->SetFont(font);
        width += device->GetStringWidth(text + from, i - from);
        from = i;
        font = next;
    }
    return width;
}

int TextAreaLayout::TabWidth(int x) {
    DrawingDevice* device = Device();
    if (!device) return 0;
    device->SetFont(font_number_);
    // At least 1, since an average width of 0 would otherwise divide by zero below.
    int stop = std::max(1, kTabColumns * device->GetFontAverageCharWidth());
    // The distance to the next stop strictly beyond x. With stops every 48, x 50 gives 46, and x
    // 48 gives a full 48, so a tab has a width even when it starts on a stop.
    return (x / stop + 1) * stop - x;
}

// Turns one visual line into runs, splitting at tabs, font changes and the length limit. If memory
// runs out, the runs made so far stay in out and LayOut still places them.
bool TextAreaLayout::AddLineRuns(const char16_t* text, int start, int end, ListHead& out) {
    int from = start;
    while (from < end) {
        // Whole characters, in one face, never more than the longest run.
        int to = NextCaretStop(text, end, from);
        if (text[from] != u'\t') {
            int font = FontOf(text[from]);
            while (to < end && text[to] != u'\t' && FontOf(text[to]) == font && to - from < kMaxRunLength)
                to = NextCaretStop(text, end, to);
        }
        auto* run = new (std::nothrow) TextAreaRun;
        if (!run) return false;
        run->AppendTo(&out);
        run->text.assign(text + from, static_cast<std::size_t>(to - from));
        run->font = FontOf(text[from]);
        // A tab stands alone in its run and gets its width in PositionRuns, where its place in the
        // line is known.
        if (text[from] != u'\t') run->width = MeasureRange(text, from, to);
        run->height = line_height_;
        // False on the line's last run; PositionRuns and the soft-break tests read that as the end
        // of a visual line.
        run->continues = to < end;
        from = to;
    }
    return true;
}

// Fills lines word by word. A word that does not fit closes the line before it and is tried again
// on an empty one. A limit of 0 turns wrapping off, and the whole paragraph becomes one line.
bool TextAreaLayout::LayOutParagraph(const char16_t* text, int length, ListHead& out) {
    int limit = WrapWidth();
    int line_start = 0;
    int line_width = 0;
    int word_end = -1;
    int i = 0;
    while (i < length) {
        // The next word: up to and including its break opportunity.
        // Where the word ends is remembered while a long word is cut.
        if (word_end < i) {
            word_end = i;
            while (word_end < length && !IsBreakOpportunity(text[word_end]) && text[word_end] != u'\t') ++word_end;
        }
        int end = word_end;
        // White space after a word may hang over the edge. With a limit of 100, a word of 96 and a
        // space of 8 still fit, because the space is left out of the test but added to the line
        // width afterwards.
        bool spaced = end < length && IsUniWhitespace(text[end]) && text[end] != u'\t';
        bool tab = end < length && text[end] == u'\t';
        // A long word is measured only as far as a line could hold it.
        int width = 0;
        if (limit > 0 && end - i > kLongWord) {
            for (int at = i; at < end && width <= limit;) {
                int next = NextCaretStop(text, length, at);
                width += MeasureRange(text, at, next);
                at = next;
            }
        } else {
            width = MeasureRange(text, i, end);
        }
        int ending = 0;
        if (end < length) {
            // The opportunity ends the word with the marks it carries.
            int after = NextCaretStop(text, length, end);
            ending = tab ? TabWidth(line_width + width) : MeasureRange(text, end, after);
            end = after;
        }
        if (limit > 0 && width + ending - (spaced ? ending : 0) > limit) {
            // Wider than the view alone: cut before the character that
            // does not fit, keeping at least one.
            int cut = i;
            int cut_width = 0;
            while (cut < end) {
                int next = NextCaretStop(text, length, cut);
                int step = text[cut] == u'\t' ? TabWidth(line_width + cut_width) : MeasureRange(text, cut, next);
                // With a limit of 100 and characters 30 wide, three are kept. Without the test for
                // cut > i, a view narrower than one character would cut nothing and the loop would
                // not advance.
                if (cut > i && cut_width + step > limit) break;
                cut_width += step;
                cut = next;
            }
            {
                // The piece ends inside the word, so the space or tab after it is not reached yet
                // and must not count.
                end = cut;
                width = cut_width;
                ending = 0;
                spaced = false;
            }
        }
        int fit = width + (spaced ? 0 : ending);
        if (limit > 0 && i > line_start && line_width + fit > limit) {
            int line_end = i;
            // When the next character may not start a line, or the one before it may not end one,
            // the line gives up its last character, which goes down with the word.
            bool keep_with_next = (LineBreakTable::GetClass(text[i]) & LineBreakTable::kNoBreakBefore) ||
                                  (LineBreakTable::GetClass(text[i - 1]) & LineBreakTable::kNoBreakAfter);
            if (line_end - line_start >= 2 && keep_with_next) line_end = PreviousCaretStop(text, line_end);
            if (!AddLineRuns(text, line_start, line_end, out)) return false;
            // Going back to the line's end measures a character moved down as part of the new
            // line.
            line_start = i = line_end;
            line_width = 0;
            continue;
        }
        line_width += width + ending;
        i = end;
    }
    // What is left forms the last line. An empty paragraph makes no run at all and is represented
    // by its break alone.
    return line_start >= length || AddLineRuns(text, line_start, length, out);
}

// Splits the text at its breaks, lays out each paragraph and gives each break a run of its own.
// The result goes behind after, or to the front of the list when after is null. Returns the last
// run placed, or after itself when none was made; status tells of a failure.
TextAreaRun* TextAreaLayout::LayOut(const std::u16string& text, TextAreaRun* after, int& status) {
    ListHead made;
    status = kStatusOk;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(kBreak, start);
        if (end == std::u16string::npos) end = text.size();
        if (!LayOutParagraph(text.c_str() + start, static_cast<int>(end - start), made)) {
            status = kStatusOutOfMemory;
            break;
        }
        if (end < text.size()) {
            auto* run = new (std::nothrow) TextAreaRun;
            if (!run) {
                status = kStatusOutOfMemory;
                break;
            }
            run->text = kBreak;
            run->height = line_height_;
            run->AppendTo(&made);
        }
        start = end + 2;
    }
    // The new runs join the list at their place, also after a failure.
    TextAreaRun* last = after;
    while (auto* run = static_cast<TextAreaRun*>(made.First())) {
        run->Unlink();
        if (last)
            run->InsertAfter(last);
        else
            run->PrependTo(&runs_);
        // Moving on to the run just placed keeps the new runs in their order.
        last = run;
    }
    return last;
}

// The text.

int TextAreaLayout::OffsetOfRun(const TextAreaRun* target) const {
    // Walks the list from the front, so the cost grows with the text. A target that is not found
    // gives the length of all runs, the final break included.
    int offset = 0;
    for (TextAreaRun* run = FirstRun(); run && run != target; run = run->NextRun()) offset += run->Length();
    return offset;
}

int TextAreaLayout::SetText(const char16_t* text, int count) {
    BeginUpdate();
    // The stored widths belong to the old font setting, so they go before the text is measured
    // again.
    unit_widths_.clear();
    font_number_ = owner_ ? owner_->GetFontNumber() : 0;
    // Kept as an offset, because DeleteAll frees the run the caret refers to.
    int caret = GetCaretOffset();
    runs_.DeleteAll();
    caret_run_ = nullptr;
    selection_start_ = selection_end_ = -1;
    int status = kStatusOk;
    try {
        // The extra break added here is the final one that lengths and texts leave out; with no
        // text it is the sole run.
        std::u16string all = WithCrLf(text ? text : u"", text ? count : 0) + kBreak;
        (void)LayOut(all, nullptr, status);
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    PositionRuns();
    SetCaretOffset(caret);
    AddDirtyRect({0, 0, kFarRight, std::max(total_height_, view_height_)});
    EndUpdate();
    return status;
}

int TextAreaLayout::Relayout() {
    int caret = GetCaretOffset();
    std::u16string all;
    // GetText drops the final break and SetText adds it again, so repeated layouts do not lengthen
    // the text.
    GetText(all, false);
    int selection_start = selection_start_;
    int selection_end = selection_end_;
    int status = SetText(all.c_str(), static_cast<int>(all.size()));
    // The text is the same as before, so the old offsets still mark the same characters.
    selection_start_ = selection_start;
    selection_end_ = selection_end;
    SetCaretOffset(caret);
    return status;
}

// Expects 0 <= start <= end within the text. It leaves the new runs without places and the caret
// without a run, so callers must follow with PositionRuns and then SetCaretOffset. When no break
// is found after end, it returns kStatusFailed with nothing changed.
int TextAreaLayout::Replace(int start, int end, const std::u16string& text) try {
    // The paragraphs around the range: from after the break before start
    // to the break at or after end, inclusive.
    TextAreaRun* first = FirstRun();
    int first_offset = 0;
    int offset = 0;
    TextAreaRun* last = nullptr;
    for (TextAreaRun* run = FirstRun(); run; run = run->NextRun()) {
        int next = offset + run->Length();
        if (run->IsBreak() && next <= start) {
            first = run->NextRun();
            first_offset = next;
        }
        // The break must end after the range. In "cd", break, "ef", break, deleting 2 to 4 passes
        // over the first break, which ends at 4, and takes the second, so both paragraphs are laid
        // out again as "cdef".
        if (run->IsBreak() && next > end) {
            last = run;
            break;
        }
        offset = next;
    }
    if (!first || !last) return kStatusFailed;
    std::u16string paragraph;
    // Taken before the old runs are deleted, as it marks where the new ones go.
    TextAreaRun* before = first->PreviousRun();
    for (TextAreaRun* run = first; run; run = run->NextRun()) {
        paragraph += run->text;
        if (run == last) break;
    }
    // Offsets in the whole text become offsets in the gathered paragraphs.
    paragraph.replace(static_cast<std::size_t>(start - first_offset), static_cast<std::size_t>(end - start), text);
    // The old runs' area is repainted; so is the new one as it is placed.
    for (TextAreaRun* run = first;;) {
        // Read before the run is deleted.
        TextAreaRun* next = run->NextRun();
        AddDirtyRect({run->x, run->y, std::max(run->width, 1), run->height});
        bool done = run == last;
        delete run;
        if (done) break;
        run = next;
    }
    caret_run_ = nullptr;
    int status = kStatusOk;
    TextAreaRun* made_last = LayOut(paragraph, before, status);
    for (TextAreaRun* run = before ? before->NextRun() : FirstRun(); run; run = run->NextRun()) {
        // A negative x marks a run that has not been placed, so PositionRuns adds no old area for
        // it.
        run->x = run->y = -1;
        if (run == made_last) break;
    }
    return status;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

int TextAreaLayout::InsertText(const char16_t* text, int count, bool record, bool merge) {
    if (count <= 0) {
        // During a composition even an empty text records an event, which gives the widget a
        // newest event to hold on to.
        if (record && owner_ && owner_->IsComposing()) return undo_.AddInsert(GetCaretOffset(), u"", true, 0);
        return kStatusOk;
    }
    if (owner_) owner_->SetChanged();
    BeginUpdate();
    // The text goes exactly where the selection was, even when removing it
    // joined the characters around it into one.
    int caret = HasSelection() ? std::min(selection_start_, selection_end_) : GetCaretOffset();
    // Replacing a selection makes two records, the removal first and the insertion after it. A
    // failure here also stops the insertion.
    int status = DeleteSelection(record);
    std::u16string inserted;
    try {
        inserted = WithCrLf(text, count);
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    if (status >= 0) status = Replace(caret, caret, inserted);
    // Records the text with its breaks widened, not the caller's: "a\nb" comes in as 3 units and
    // is recorded as 4, the length Undo has to take out.
    if (status >= 0 && record)
        status = undo_.AddInsert(caret, inserted.c_str(), !merge, static_cast<int>(inserted.size()));
    PositionRuns();
    PlaceCaretAfter(status >= 0 ? caret + static_cast<int>(inserted.size()) : caret);
    EndUpdate();
    return status;
}

void TextAreaLayout::PlaceCaretAfter(int offset) {
    SetCaretOffset(offset);
    // Marks after new text join it: the caret goes past them.
    if (GetCaretOffset() < offset) MoveCaretByCharacter(true);
}

// The counterpart of InsertText for Undo and Redo: nothing is recorded, the selection is dropped
// instead of replaced, and breaks are taken as they stand, since recorded text already has them as
// CR LF.
int TextAreaLayout::InsertAt(int offset, const char16_t* text, int count) {
    if (count <= 0) return kStatusOk;
    if (owner_) owner_->SetChanged();
    BeginUpdate();
    ClearSelection();
    // Holding the offset to the text length keeps the insertion before the final break.
    offset = std::clamp(offset, 0, GetTextLength(false));
    int status = kStatusOk;
    try {
        status = Replace(offset, offset, std::u16string(text, static_cast<std::size_t>(count)));
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    PositionRuns();
    PlaceCaretAfter(status >= 0 ? offset + count : offset);
    EndUpdate();
    return status;
}

int TextAreaLayout::DeleteSelection(bool record) {
    if (!HasSelection()) return kStatusOk;
    int start = std::min(selection_start_, selection_end_);
    int end = std::max(selection_start_, selection_end_);
    // The final break stays.
    int limit = GetTextLength(false);
    end = std::min(end, limit);
    // Cleared before the work starts, so no selection is left over the changed text, not even
    // after a failure.
    selection_start_ = selection_end_ = -1;
    if (start >= end) return kStatusOk;
    if (owner_) owner_->SetChanged();
    BeginUpdate();
    int old_height = total_height_;
    int status = kStatusOk;
    std::u16string removed;
    try {
        GetText(removed, false);
        removed = removed.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    // The removal is recorded before the text is touched; if that fails, the text stays and cannot
    // differ from the undo record.
    if (status >= 0 && record) status = undo_.AddRemove(start, start, end, removed.c_str());
    if (status >= 0) status = Replace(start, end, std::u16string());
    PositionRuns();
    SetCaretOffset(start);
    // No run covers the strip that the shorter text gives up, so it is added by hand: a height
    // going from 200 to 180 repaints 20 at y 180.
    if (total_height_ < old_height) AddDirtyRect({0, total_height_, kFarRight, old_height - total_height_});
    EndUpdate();
    return status;
}

// Just stores the size, with negative values as 0. Lines and places stay as they are until the
// text is laid out and positioned again.
void TextAreaLayout::SetViewSize(int width, int height) {
    view_width_ = std::max(0, width);
    view_height_ = std::max(0, height);
}

int TextAreaLayout::GetTextLength(bool soft_breaks) const {
    int length = 0;
    for (TextAreaRun* run = FirstRun(); run && run != LastRun(); run = run->NextRun()) {
        length += run->Length();
        // A run that ends its line with more text following, and no break, is a wrapped line; its
        // soft break counts two units. GetText and CopyText use the same test and must stay in
        // step with it.
        if (soft_breaks && !run->IsBreak() && !run->continues && run->NextRun() && !run->NextRun()->IsBreak())
            length += 2;
    }
    return length;
}

void TextAreaLayout::GetText(std::u16string& out, bool soft_breaks) const {
    out.clear();
    out.reserve(static_cast<std::size_t>(GetTextLength(soft_breaks)));
    for (TextAreaRun* run = FirstRun(); run && run != LastRun(); run = run->NextRun()) {
        out += run->text;
        if (soft_breaks && !run->IsBreak() && !run->continues && run->NextRun() && !run->NextRun()->IsBreak())
            out += kBreak;
    }
}

// The buffer needs room for count units and a terminating zero. Returns the number of units
// without that zero.
int TextAreaLayout::CopyText(char16_t* buffer, int count, bool soft_breaks) const {
    if (!buffer || count < 0) return 0;
    int written = 0;
    auto put = [&](const char16_t* text, int length, bool whole) {
        // A break is copied whole or not at all, so a full buffer does not end in half of one.
        // Other text may be cut to the space left.
        if (whole && written + length > count) return false;
        int taken = std::min(length, count - written);
        std::copy_n(text, taken, buffer + written);
        written += taken;
        return taken == length;
    };
    for (TextAreaRun* run = FirstRun(); run && run != LastRun(); run = run->NextRun()) {
        if (!put(run->text.c_str(), run->Length(), run->IsBreak())) break;
        if (soft_breaks && !run->IsBreak() && !run->continues && run->NextRun() && !run->NextRun()->IsBreak() &&
            !put(kBreak, 2, true))
            break;
    }
    buffer[written] = 0;
    return written;
}

// Positions.

void TextAreaLayout::PositionRuns() {
    // Gives each run its place, line by line from the top, and marks the area of those that moved.
    // Alignment needs the full line width, so each line is walked twice: once to measure, once to
    // place.
    int align = owner_ ? owner_->GetTextAlign() : 0;
    int y = 0;
    int widest = 0;
    TextAreaRun* run = FirstRun();
    while (run) {
        // One visual line: runs up to one without continues, and a break
        // right after it.
        TextAreaRun* first = run;
        TextAreaRun* last = run;
        int width = 0;
        int height = 0;
        for (TextAreaRun* part = run; part; part = part->NextRun()) {
            last = part;
            // Tab stops count from the line's own left edge, before alignment shifts it.
            int part_width = part->IsTab() ? TabWidth(width) : part->width;
            if (part->IsTab()) part->width = part_width;
            width += part_width;
            height = std::max(height, part->height);
            if (part->IsBreak()) break;
            if (!part->continues) {
                // The break after a line's last text run belongs to the same line; without this
                // step it would take up a line of its own.
                if (part->NextRun() && part->NextRun()->IsBreak()) continue;
                break;
            }
        }
        int shift = 0;
        if (align == kAlignCenter) shift = std::max(0, (view_width_ - width) / 2);
        if (align == kAlignRight) shift = std::max(0, view_width_ - width - 1);
        int x = shift;
        for (TextAreaRun* part = first;; part = part->NextRun()) {
            if (part->x != x || part->y != y) {
                // A run that moved dirties both its old and its new place. The width is at least
                // 1, because AddDirtyRect drops empty rectangles.
                if (part->x >= 0) AddDirtyRect({part->x, part->y, std::max(part->width, 1), part->height});
                part->x = x;
                part->y = y;
                AddDirtyRect({x, y, std::max(part->width, 1), part->height});
            }
            x += part->width;
            if (part == last) break;
        }
        widest = std::max(widest, width);
        y += height;
        run = last->NextRun();
    }
    content_width_ = widest;
    total_height_ = y;
}

int TextAreaLayout::XInRun(const TextAreaRun* run, int offset) {
    if (run->IsBreak() || offset <= 0) return run->x;
    // A tab has two caret places, its left and its right edge.
    if (run->IsTab()) return run->x + run->width;
    DrawingDevice* device = Device();
    if (!device) return run->x;
    device->SetFont(run->font);
    return run->x + device->GetStringWidth(run->text.c_str(), std::min(offset, run->Length()));
}

void TextAreaLayout::SetCaret(TextAreaRun* run, int offset) {
    caret_run_ = run;
    caret_offset_ = offset;
    if (!run) {
        caret_x_ = caret_y_ = 0;
        return;
    }
    if (run->IsBreak()) caret_offset_ = 0;
    caret_x_ = XInRun(run, caret_offset_);
    // Space hanging over the edge of a wrapped line would carry the caret out of view, so it is
    // held inside the wrap width.
    if (WrapWidth() > 0) caret_x_ = std::min(caret_x_, WrapWidth() - 1);
    caret_y_ = run->y;
}

int TextAreaLayout::GetCaretOffset() const {
    return caret_run_ ? OffsetOfRun(caret_run_) + caret_offset_ : 0;
}

// An offset on the seam of two text runs belongs to the end of the earlier one: with runs of 4 and
// 3 units, offset 4 is the end of the first. Inside a run the caret goes back to the nearest caret
// stop.
void TextAreaLayout::SetCaretOffset(int offset) {
    offset = std::max(0, offset);
    int start = 0;
    for (TextAreaRun* run = FirstRun(); run; run = run->NextRun()) {
        int end = start + run->Length();
        if (offset <= end) {
            if (run->IsBreak() && offset > start) {
                // Inside or right after a break: the start of the next line.
                if (run->NextRun()) return SetCaret(run->NextRun(), 0);
                return SetCaret(run, 0);
            }
            return SetCaret(run, CaretStopAtOrBefore(run->text.c_str(), run->Length(), offset - start));
        }
        start = end;
    }
    // Beyond the text: its end, before the final break.
    SetCaret(LastRun(), 0);
}

// Runs of one visual line share their y, so this needs runs already placed by PositionRuns.
TextAreaRun* TextAreaLayout::LineStart(TextAreaRun* run) const {
    while (run->PreviousRun() && run->PreviousRun()->y == run->y) run = run->PreviousRun();
    return run;
}

void TextAreaLayout::MoveCaretToPoint(int x, int y) {
    TextAreaRun* chosen = nullptr;
    if (y < 0) {
        chosen = FirstRun();
    } else {
        for (TextAreaRun* run = FirstRun(); run; run = run->NextRun()) {
            if (y >= run->y + run->height) continue;
            // The line that covers y: the run that holds x, else its last.
            TextAreaRun* line = run;
            int line_y = run->y;
            chosen = line;
            for (TextAreaRun* part = line; part && part->y == line_y; part = part->NextRun()) {
                chosen = part;
                if (std::max(x, 0) < part->x + part->width) break;
            }
            // A break at the end of a line with text gives way to the text before it, so the caret
            // lands behind the last character.
            if (chosen->IsBreak() && chosen->PreviousRun() && chosen->PreviousRun()->y == line_y &&
                !chosen->PreviousRun()->IsBreak())
                chosen = chosen->PreviousRun();
            break;
        }
    }
    if (!chosen) {
        // Below the text: the last text line, at x.
        chosen = LastRun();
        if (chosen && chosen->PreviousRun() && !chosen->PreviousRun()->IsBreak()) {
            TextAreaRun* line = LineStart(chosen->PreviousRun());
            for (TextAreaRun* part = line; part && !part->IsBreak(); part = part->NextRun()) {
                chosen = part;
                if (std::max(x, 0) < part->x + part->width) break;
            }
        }
    }
    if (!chosen) return SetCaret(nullptr, 0);
    int offset = 0;
    if (chosen->IsTab()) {
        offset = x > chosen->x + chosen->width / 2 ? 1 : 0;
    } else if (!chosen->IsBreak()) {
        // The first character whose left part and half its width reach x.
        const char16_t* text = chosen->text.c_str();
        int length = chosen->Length();
        int left = chosen->x;
        while (offset < length) {
            int next = NextCaretStop(text, length, offset);
            int right = left + MeasureRange(text, offset, next);
            // The middle of a character decides the side: for one from 10 to 18, x 14 puts the
            // caret before it and x 15 after it.
            if (left + (right - left) / 2 >= x) break;
            left = right;
            offset = next;
        }
    }
    SetCaret(chosen, offset);
}

void TextAreaLayout::MoveCaretByCharacter(bool forward) {
    TextAreaRun* run = caret_run_;
    if (!run) return;
    const char16_t* text = run->text.c_str();
    int length = run->Length();
    if (forward) {
        if (!run->IsBreak() && caret_offset_ < length) return SetCaret(run, NextCaretStop(text, length, caret_offset_));
        TextAreaRun* next = run->NextRun();
        if (!next) return;
        // From a line's end to the start of the next line.
        if (run->IsBreak()) return SetCaret(next, 0);
        // At the end of a line's text, the break is stepped over in one move. Before the final
        // break there is no next run and the caret stays.
        if (next->IsBreak()) {
            if (next->NextRun()) SetCaret(next->NextRun(), 0);
            return;
        }
        // The end of a run and the start of the next are one point.
        return SetCaret(next, NextCaretStop(next->text.c_str(), next->Length(), 0));
    }
    // Inside a run this is one caret stop back. From a run's start or a break, the move goes on
    // into the run before it.
    if (!run->IsBreak() && caret_offset_ > 0) return SetCaret(run, PreviousCaretStop(text, caret_offset_));
    TextAreaRun* previous = run->PreviousRun();
    if (!previous) return;
    if (previous->IsBreak()) {
        // To the end of the line before the break, or onto an empty
        // line's break.
        TextAreaRun* before = previous->PreviousRun();
        if (!before || before->IsBreak()) return SetCaret(previous, 0);
        return SetCaret(before, before->Length());
    }
    SetCaret(previous, PreviousCaretStop(previous->text.c_str(), previous->Length()));
}

void TextAreaLayout::MoveCaretByWord(bool forward) {
    TextAreaRun* run = caret_run_;
    if (!run || run->IsBreak()) return MoveCaretByCharacter(forward);
    const char16_t* text = run->text.c_str();
    int length = run->Length();
    int distance = GetWordDistance(text, length, caret_offset_, forward ? 1 : -1, length);
    int target = caret_offset_ + distance;
    // The distance is looked up within one run. When it is 0 or leads out of the run, a character
    // step takes over and carries the caret across run edges and breaks.
    if (distance == 0 || target < 0 || target > length) return MoveCaretByCharacter(forward);
    SetCaret(run, target);
}

// The selection.

void TextAreaLayout::SelectOffsets(int a, int b) {
    // Keeps the rule that start lies below end and that the final break is not selected. Equal
    // offsets, also those made equal by clamping, leave no selection.
    ClearSelection();
    int limit = GetTextLength(false);
    a = std::clamp(a, 0, limit);
    b = std::clamp(b, 0, limit);
    if (a == b) return;
    selection_start_ = std::min(a, b);
    selection_end_ = std::max(a, b);
    AddDirtyRect({0, 0, kFarRight, total_height_});
}

void TextAreaLayout::ExtendSelection(int old_caret, int new_caret) {
    int anchor = old_caret;
    // The end opposite the caret stays fixed. With 3 to 8 selected and the caret at 8, a move to 5
    // gives 3 to 5; with the caret at 3, a move to 6 gives 6 to 8. This must be worked out before
    // ClearSelection drops the offsets.
    if (HasSelection()) anchor = old_caret == selection_start_ ? selection_end_ : selection_start_;
    ClearSelection();
    if (anchor == new_caret) return;
    selection_start_ = std::min(anchor, new_caret);
    selection_end_ = std::max(anchor, new_caret);
    AddDirtyRect({0, 0, kFarRight, total_height_});
}

void TextAreaLayout::SelectAll() {
    int length = GetTextLength(false);
    if (length == 0) return;
    SelectOffsets(0, length);
    SetCaretOffset(length);
}

void TextAreaLayout::ClearSelection() {
    // Marked before the offsets are reset, since afterwards it is no longer known that a selection
    // was shown.
    if (HasSelection()) AddDirtyRect({0, 0, kFarRight, total_height_});
    selection_start_ = selection_end_ = -1;
}

std::u16string TextAreaLayout::GetSelectedText() const {
    if (!HasSelection()) return {};
    std::u16string all;
    GetText(all, false);
    int end = std::min(selection_end_, static_cast<int>(all.size()));
    return all.substr(static_cast<std::size_t>(selection_start_),
                      static_cast<std::size_t>(std::max(0, end - selection_start_)));
}

// Updates.

void TextAreaLayout::AddDirtyRect(const PlatformRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    // The first rectangle is taken as it is; joining it with the old contents of dirty_ would
    // repaint an area already done.
    if (!dirty_valid_) {
        dirty_ = rect;
        dirty_valid_ = true;
        return;
    }
    int left = std::min(dirty_.x, rect.x);
    int top = std::min(dirty_.y, rect.y);
    int right = std::max(dirty_.x + dirty_.width, rect.x + rect.width);
    int bottom = std::max(dirty_.y + dirty_.height, rect.y + rect.height);
    // The smallest rectangle around both: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}.
    dirty_ = {left, top, right - left, bottom - top};
}

void TextAreaLayout::EndUpdate() {
    // Inner calls just count down; the outermost one reports to the owner.
    if (update_depth_ > 0 && --update_depth_ > 0) return;
    PlatformRect dirty = dirty_;
    bool valid = dirty_valid_;
    // Reset before the owner is called, so an update started from that call gathers a fresh
    // rectangle. The owner is told even when nothing is dirty, with a null pointer.
    dirty_valid_ = false;
    if (owner_) owner_->OnLayoutUpdated(valid ? &dirty : nullptr);
}

void TextAreaLayout::InvalidateCaret() {
    BeginUpdate();
    // Covers one unit on either side of the caret's x. Inside an open update the area is just
    // added; outside one it is reported at once.
    AddDirtyRect({caret_x_ - 1, caret_y_, 3, GetCaretHeight()});
    EndUpdate();
}

}  // namespace velka
