/*
 * Turns the text of a node into word records, measures them and passes them to the line builder of
 * the container. Layout scans again only when the kept words may no longer match the text, then
 * takes the words in order through MeasureWord, PlaceWord and PlaceAfterWord, with RunContext
 * carrying the state from word to word. The records in words_ outlive the pass, so a later pass
 * and GetJustifyExtra read the widths and flags left there. SplitWord can replace the array during
 * a run, so words are reached by index after it.
 */
#include "layout/boxes/text_box.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "doctree/element/markup_element.h"
#include "encodings/linebreak/line_break_table.h"
#include "layout/boxes/inline_box.h"
#include "layout/content/container_content.h"
#include "layout/factory/first_letter.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "render/device/drawing_device.h"
#include "render/device/text_transform.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/fonts/font_switch.h"
#include "style/fonts/style_table.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr char16_t kSoftHyphen = 0xAD;
constexpr char16_t kNoBreakSpace = 0xA0;
// The word_spacing property is divided by this: 512 adds 2 to the width of a space.
constexpr int kWordSpacingUnit = 256;
// Break rules: a break allowed before, after; forbidden before, after.
constexpr int kRulesBefore = LineLayoutState::kBreakAllowedBefore;
constexpr int kRulesAfter = LineLayoutState::kBreakAllowedAfter;
constexpr int kRulesNotBefore = LineLayoutState::kBreakForbiddenBefore;
constexpr int kRulesNotAfter = LineLayoutState::kBreakForbiddenAfter;
constexpr int kRulesNoBreak = kRulesNotBefore | kRulesNotAfter;

// Shared by all text boxes, so its records hold only until the next scan; KeepWords copies them
// out before ScanWords returns.
WordInfo GlobalScratchWords[TextBox::kScratchWords];

// Word arrays are counted in the document memory at the size of a record
// each.
WordInfo* AllocateWords(int count) {
    std::size_t size = sizeof(WordInfo) * static_cast<std::size_t>(count);
    auto* words = static_cast<WordInfo*>(AllocateOrNull(size));
    if (!words) return nullptr;
    std::uninitialized_value_construct_n(words, count);
    if (GlobalMemoryManager) GlobalMemoryManager->AddUsed(static_cast<std::uint32_t>(size), false);
    return words;
}

// The count must be the one the array was allocated with, or the document memory total drifts.
void FreeWordArray(WordInfo* words, int count) {
    if (!words) return;
    if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(static_cast<std::uint32_t>(sizeof(WordInfo) * count));
    Deallocate(words);
}

// A scanning array: the scratch records, or a heap array for long texts.
class ScanArray {
public:
    explicit ScanArray(int length) {
        if (length <= TextBox::kScratchWords) {
            words_ = GlobalScratchWords;
        } else {
            // When this fails words_ is null although owned_ is set; ScanWords checks for null,
            // and FreeWordArray ignores it in the destructor.
            words_ = AllocateWords(length);
            owned_ = length;
        }
    }
    ~ScanArray() {
        if (owned_) FreeWordArray(words_, owned_);
    }
    ScanArray(const ScanArray&) = delete;
    ScanArray& operator=(const ScanArray&) = delete;
    WordInfo* GetWords() const { return words_; }

private:
    WordInfo* words_ = nullptr;
    int owned_ = 0;
};

bool IsPreformatted(int white_space) { return white_space == kCssKeywordPre || white_space == kWhiteSpacePreWrap; }

bool IsSpaceCharacter(char16_t character) {
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r' ||
           character == u'\f' || character == u'\v';
}

int TextLength(const MarkupElement* node, const char16_t* text) {
    if (node->IsTextNode()) return node->TextLength();
    return static_cast<int>(std::char_traits<char16_t>::length(text));
}

// The break rules of a word from the line-break classes of its first and
// last characters.
int WordBreakRules(const char16_t* word, int length, bool after_space) {
    // Needs a length of at least 1. The first character contributes only its before bits and the
    // last only its after bits; a word of one character supplies both.
    int rules = (LineBreakTable::GetClass(word[0]) & (kRulesBefore | kRulesNotBefore)) |
                (LineBreakTable::GetClass(word[length - 1]) & (kRulesAfter | kRulesNotAfter));
    // After a space the line may end before the word even if it opens with a no-break space, so
    // the ban on a break before it is lifted.
    if (after_space && word[0] == kNoBreakSpace) rules &= ~kRulesNotBefore;
    return rules;
}

}  // namespace

int GetTextDrawFlags(const CascadedProps& props, const WordInfo& word) {
    // The properties hold text-transform as its small code: 0 none,
    // 1 capitalize, 2 uppercase, 3 lowercase.
    static constexpr int kTransformFlags[] = {0, kTextCapitalize, kTextUppercase, kTextLowercase};
    int flags = 0;
    // A code outside 1 to 3 leaves the flags at 0, which also keeps the index inside the table.
    if (props.text_transform > 0 && props.text_transform < static_cast<int>(std::size(kTransformFlags)))
        flags = kTransformFlags[props.text_transform];
    if (props.font_variant == kCssKeywordSmallCaps) flags |= kTextSmallCaps;
    if (word.flags & TextWordBits::kAfterSpace) flags |= kTextBeginsWord;
    return flags;
}

// What the placing of one run of words needs.
struct TextBox::RunContext {
    CascadeEntry* level = nullptr;
    LayoutContext* context = nullptr;
    ContainerContent* container = nullptr;
    const CascadedProps* props = nullptr;
    MarkupElement* node = nullptr;
    DrawingDevice* device = nullptr;
    const char16_t* text = nullptr;
    int white_space = 0;
    bool break_long = false;
    bool after_space = false;
    bool first_line = false;
    int space_width = 0;
    int outline = 0;
    // The width still to be skipped in a resumed pass; words are placed once it has dropped to 0
    // or below.
    int resume_left = 0;
    // The words' metrics on the line.
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int above = 0;
    int below = 0;
    bool line_aligned = false;
};

TextBox::~TextBox() { FreeWords(); }

void TextBox::FreeWords() {
    FreeWordArray(words_, word_count_);
    words_ = nullptr;
    word_count_ = 0;
}

int TextBox::InvalidateText() {
    // Only marks the words as stale. They stay readable with their old offsets until the next
    // scan, and KeepWords clears the mark.
    space_word_ |= kRescan;
    return 1;
}

int TextBox::GetCharacterCount() const {
    int count = 0;
    for (int i = 0; i < word_count_; ++i) count += words_[i].length;
    return count;
}

bool TextBox::KeepWords(const WordInfo* scanned, int count) {
    if (count != word_count_ || !words_) {
        // The new array is allocated before the old one is freed, so running out of memory leaves
        // the box with its previous words.
        WordInfo* kept = count ? AllocateWords(count) : nullptr;
        if (count && !kept) return false;
        FreeWords();
        words_ = kept;
        word_count_ = static_cast<std::uint16_t>(count);
    }
    std::copy(scanned, scanned + count, words_);
    space_word_ &= ~kRescan;
    return true;
}

bool TextBox::ScanWords(const char16_t* text, int from, int length, const CascadedProps& props,
                        LayoutContext* context, bool after_space) {
    ScanArray scan(length - from);
    WordInfo* words = scan.GetWords();
    if (!words) return false;
    FontSwitchState fonts;
    WordScanOptions options;
    options.mode = props.white_space;
    options.wrap_at_spaces = props.white_space == kCssKeywordNowrap || props.font_variant == kCssKeywordSmallCaps ||
                             props.word_spacing != 0;
    options.nbsp_breaks = context && context->column_nowrap;
    if (GlobalStyleTable && props.font_number >= 0) {
        fonts.Init(GlobalStyleTable, props.font_number);
        options.table = GlobalStyleTable;
        options.fonts = &fonts;
    }
    const char16_t* position = text + from;
    const char16_t* end = text + length;
    int count = 0;
    // The array has one record for each character left, which bounds the loop. An empty remainder
    // still gets one try, and the scratch array has room for that record.
    while (count < std::max(length - from, 1)) {
        WordInfo& word = words[count];
        word = WordInfo();
        word.start = static_cast<std::uint16_t>(position - text);
        // A word starts in the font the switch state has reached by then; without a style table or
        // with a negative font number it gets the number from the properties.
        word.SetFontNumber(fonts.current ? fonts.current->face_index : props.font_number);
        if (!ScanNextWord(position, end, word, options)) break;
        // The first word takes the answer from the line before the text. In pre the character
        // before the word decides, in the other modes the space flag of the previous word.
        bool follows_space;
        if (count == 0)
            follows_space = after_space;
        else if (props.white_space == kCssKeywordPre)
            follows_space = word.start > 0 && IsSpaceCharacter(text[word.start - 1]);
        else
            follows_space = words[count - 1].flags & WordInfo::kSpaceFollows;
        if (follows_space) word.flags |= TextWordBits::kAfterSpace;
        ++count;
    }
    return KeepWords(words, count);
}

void TextBox::MeasureWord(WordInfo& word, const char16_t* text, DrawingDevice* device, const CascadedProps& props,
                          bool first_line) {
    // The width bits hold one width, and kFirstLineWidth tells which mode it was measured for, so
    // a change of mode measures again. A width of 0 counts as not measured.
    bool measured_first_line = word.flags & TextWordBits::kFirstLineWidth;
    if ((word.flags & TextWordBits::kWidthMask) && measured_first_line == first_line) return;
    int width = 0;
    if (device && word.length) {
        if (word.FontNumber() != device->GetCurrentFontNumber() && word.FontNumber() != WordInfo::kNoFont)
            device->SetFont(word.FontNumber());
        width = static_cast<int>(device->GetTextWidth(text + word.start, word.length, GetTextDrawFlags(props, word)));
    }
    // The width shares its field with the flags, so it is capped at 15 bits: 40000 is kept as
    // 32767 and cannot spill into the bits above.
    word.flags = (word.flags & ~(TextWordBits::kWidthMask | TextWordBits::kFirstLineWidth)) |
                 (static_cast<std::uint32_t>(std::min(width, 0x7fff)) & TextWordBits::kWidthMask) |
                 (first_line ? TextWordBits::kFirstLineWidth : 0);
}

int TextBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_width) {
    (void)resume;
    MarkupElement* node = GetElement();
    const char16_t* text = node->GetDisplayText();
    std::int32_t starting_run = resume_width > 0 ? run_width_ + resume_width - line_start_ : 0;
    run_width_ = starting_run;
    TakePendingChange(node);
    // A pass from the start that returns early leaves this value behind, and GetJustifyExtra then
    // answers 0. A resumed pass keeps the start it had, because the width to skip is counted from
    // it.
    if (resume_width <= 0) line_start_ = kNoLineStart;
    if (!text) return kLayoutDone;
    int length = TextLength(node, text);
    ContainerContent* container = level ? level->container : nullptr;
    LineLayoutState* state = container ? container->GetState() : nullptr;
    if (!state) return kLayoutFailed;
    const CascadedProps& props = level->properties;

    RunContext run;
    run.level = level;
    run.context = context;
    run.container = container;
    run.props = &props;
    run.node = node;
    run.device = context ? context->device : nullptr;
    run.text = text;
    run.white_space = props.white_space;
    Line* open = container->GetOpenLine();
    // A line's start counts as a space: the left edges of inline elements
    // that open the line do not make a space after them part of it.
    run.after_space = state->space_pending ||
                      (!state->words_width &&
                       (!open || open->used_width == 0 || open->used_width == open->TrailingSpace()));
    int layout_mode = context && context->document ? context->document->GetLayoutMode() : 0;
    run.break_long = context && context->table_headers && !(layout_mode == 0 && run.white_space == kCssKeywordNowrap);
    // Collapsible white space after a space takes no room, so the text is left before any scan and
    // the box keeps the words it had.
    if (run.after_space && !IsPreformatted(run.white_space) && IsCollapsibleWhitespace(text, length))
        return kLayoutDone;
    run.first_line = state->relayout_pending;

    // A text that became shorter without being reported would leave words
    // reaching past its end: those are scanned again too.
    bool past_end = word_count_ > 0 && words_[word_count_ - 1].start + words_[word_count_ - 1].length > length;
    // A ::first-letter element before the text shows its first characters.
    int from = std::min(FirstLetterLength(node), length);
    // Records from a scan with another cut begin elsewhere: if the cut grows from 0 to 1, a first
    // word kept at 0 no longer matches and the text is scanned again.
    bool cut_moved = word_count_ > 0 && words_[0].start != from;
    // Long words may have been split in an earlier pass: a new pass scans
    // them whole again. A pass resumed after a first line keeps the words
    // (and widths) it has already placed.
    bool rejoin_split_words = run.break_long && resume_width <= 0;
    if (word_count_ == 0 || (space_word_ & kRescan) || rejoin_split_words || past_end || cut_moved) {
        if (!ScanWords(text, from, length, props, context, run.after_space)) return kLayoutFailed;
    }
    // Must come before the space is measured, because GetStringWidth is given no font and uses the
    // one set on the device.
    if (run.device) ApplySavedFontToDevice(props, run.device);
    int shift = run.first_line ? kFirstLineSpaceShift : 0;
    // Both space widths live in space_word_, 13 bits each, the first-line one shifted up by 13,
    // with kRescan above them. A width of 0 reads as not measured and is worked out again.
    if (SpaceWidth(run.first_line) == 0) {
        int width = props.word_spacing / kWordSpacingUnit;
        // A word_spacing of 512 and a blank 4 wide give 6. In pre and pre-wrap only the word
        // spacing counts. Negative sums are clamped to 0, since the packed field has no sign.
        if (!IsPreformatted(run.white_space) && run.device) width += run.device->GetStringWidth(u" ", 1);
        width = std::clamp(width, 0, static_cast<int>(kSpaceMask));
        space_word_ = (space_word_ & ~(kSpaceMask << shift)) | (static_cast<std::uint32_t>(width) << shift);
    }
    run.space_width = SpaceWidth(run.first_line);
    if (resume_width <= 0) {
        if (!container->GetPenX(level, context, line_start_)) return kLayoutFailed;
        // Spaces collapse anew in each pass: what comes before the text may
        // have changed.
        for (int i = 0; i < word_count_; ++i) words_[i].flags &= ~TextWordBits::kSpaceCollapsed;
    } else {
        // With a resume width of 120 and a line start of 20, words and spaces worth 100 are
        // skipped before placing begins.
        run.resume_left = resume_width - line_start_;
    }
    CascadeEntry* enclosing = level->Shallower();
    LayoutBox* enclosing_box = enclosing && enclosing->element ? enclosing->element->GetLayoutBox() : nullptr;
    if (enclosing && enclosing->element != container->OwnerElement() &&
        enclosing->properties.outline_style != kCssKeywordNone)
        run.outline = std::max<int>(enclosing->properties.outline_width, 0);

    // A text directly in the container, or in an element whose box is no inline holder, derives
    // its line metrics from its own properties; otherwise the box of the enclosing inline element
    // supplies them.
    bool own_metrics = !enclosing || enclosing->element == container->OwnerElement() || !enclosing_box ||
                       !enclosing_box->IsInlineHolder();
    // Inline elements with a vertical-align such as sub or super move the
    // text's baseline on the line.
    int baseline_shift = own_metrics ? InlineBaselineShift(enclosing) : 0;
    // The count and the array are read afresh on each turn, because PlaceWord may split the word:
    // the second part becomes word i + 1 and is placed, or split again, on the next turn.
    for (int i = 0; i < word_count_; ++i) {
        WordInfo& word = words_[i];
        if (word.flags & WordInfo::kTab) {
            // The advance of a tab depends on where the line stands, so an old one is dropped;
            // PlaceWord sets it when the tab is placed.
            word.flags &= ~TextWordBits::kWidthMask;
        } else if (run.resume_left <= 0) {
            // Words still being skipped are not measured: resume_left has to shrink by the widths
            // they were placed with, not by those of the current mode.
            MeasureWord(word, text, run.device, props, run.first_line);
        }
        // The metrics are set at the first word and wherever kNotCjk changes between neighbours;
        // the words in between share them.
        if (i == 0 || ((word.flags ^ words_[i - 1].flags) & WordInfo::kNotCjk)) {
            if (own_metrics) {
                run.height = ResolveLineHeight(props);
                // The leading is split in half around the font. Ascent 12 and descent 4 in a
                // height of 20 give 14 and 6; a baseline shift of 3 then makes them 11 and 9, and
                // the sum stays 20. An odd unit of positive leading goes to the descent.
                run.ascent = props.font_ascent + (run.height - props.font_ascent - props.font_descent) / 2;
                run.descent = run.height - run.ascent;
                run.above = props.font_ascent - baseline_shift;
                run.below = props.font_descent + baseline_shift;
                run.ascent -= baseline_shift;
                run.descent += baseline_shift;
                run.line_aligned = false;
            } else {
                LineMetrics metrics;
                enclosing_box->GetLineMetrics(metrics);
                run.ascent = metrics.ascent;
                run.descent = metrics.descent;
                run.height = metrics.height;
                run.above = metrics.above;
                run.below = metrics.below;
                run.line_aligned = metrics.line_aligned;
            }
        }
        int status = PlaceWord(run, i);
        // A status other than kLayoutDone ends the run at once and goes to the caller;
        // AddInlineWidth is then not reached.
        if (status != kLayoutDone) return status;
    }
    // The starting run is taken off, so the enclosing box gets only what this call placed: from 40
    // to 100 adds 60.
    if (enclosing_box) enclosing_box->AddInlineWidth(run_width_ - starting_run);
    return kLayoutDone;
}

int TextBox::PlaceWord(RunContext& run, int index) {
    ContainerContent* container = run.container;
    // A copy, because SplitWord frees the array a reference would point into.
    WordInfo word = words_[index];
    int width = static_cast<int>(word.flags & TextWordBits::kWidthMask);
    if (run.resume_left > 0) {
        // The words were placed before in their own mode (a first line's
        // words and spaces may be wider): they are skipped as wide.
        run.resume_left -= width + SpaceAfter(word, run.white_space);
        return kLayoutDone;
    }
    const char16_t* characters = run.text + word.start;
    bool tab = word.flags & WordInfo::kTab;
    if (!tab && word.length > 0) {
        if (characters[0] == kSoftHyphen) {
            // An invisible place where the word may break.
            int status = container->AddSpace(0, kRulesAfter, run.node);
            return status == kLayoutDone ? PlaceAfterWord(run, index) : status;
        }
        bool no_rules = run.white_space == kCssKeywordPre || run.white_space == kCssKeywordNowrap;
        // In pre and nowrap the character classes are not consulted, so the word itself offers no
        // place to break.
        int rules = no_rules ? 0 : WordBreakRules(characters, word.length, run.after_space);
        int minimum = width;
        // A breakable word asks for no more than two average characters: at width 200 and an
        // average of 7 the minimum is 14, and the other 186 are reported through AddExtraWidth
        // below.
        if (run.break_long) minimum = std::min(width, 2 * run.props->font_average_char_width);
        bool split_here = false;
        if (run.break_long && container->GetRemainingWidth(rules) < width) {
            LineLayoutState& state = *container->GetState();
            Line* open = container->GetOpenLine();
            bool at_line_start = state.PendingLineWidth() == 0 && (!open || open->used_width == open->TrailingSpace());
            int split = SplitWord(index, container->GetRemainingWidth(rules), run.device, *run.props, at_line_start);
            if (split == -2) return kLayoutFailed;
            if (split == 2) {
                // Nothing could be split off here, so the word should move to a new line. The
                // width is asked for again as if a break before the word were allowed. A word that
                // fits then moves whole; a wider one is split as at a line start, where at least
                // one character is taken.
                state.last_break_flags = LineLayoutState::kRestartBreakFlags;
                int whole_line = container->GetRemainingWidth(kRulesBefore);
                if (whole_line < width)
                    split = SplitWord(index, whole_line, run.device, *run.props, true);
                else
                    rules = kRulesBefore;
                if (split == -2) return kLayoutFailed;
            }
            if (split == 3) {
                split_here = true;
                // The copy still describes the whole word. The record now at this index is the
                // first part, with its own length and width and without the space or forced break
                // that followed.
                word = words_[index];
                width = static_cast<int>(word.flags & TextWordBits::kWidthMask);
                minimum = std::min(width, minimum);
            }
        }
        // Only word widths enter the run; spaces and tabs are left out.
        run_width_ += width;
        int ascent = run.ascent;
        int descent = run.descent;
        int height = run.height;
        int above = run.above;
        int below = run.below;
        // A line-aligned box passes no ascent or descent, so the height alone must cover its
        // extent: 14 and 6 with a height of 18 are placed with height 20.
        if (run.line_aligned) {
            height = std::max(height, ascent + descent);
            ascent = descent = LineLayoutState::kUnset16;
            above = below = 0;
        }
        int status = container->PlaceItem(run.node, run.context, width, minimum, ascent, descent, height, above, below,
                                          run.outline, rules);
        if (status != kLayoutDone) return status;
        if (run.break_long) container->AddExtraWidth(run.node, width - minimum, false);
        // The line ends after the first part of a split word.
        if (split_here) container->GetState()->last_break_flags = kRulesAfter;
        run.after_space = false;
        if (run.white_space == kCssKeywordPre && IsSpaceCharacter(characters[word.length - 1]))
            status = container->AddSpace(0, kRulesNotAfter, run.node);
        if (status != kLayoutDone) return status;
    }
    if (tab) {
        // Asked for only now, when the words before the tab are already on the line.
        int tab_width = container->NextTabStop(*run.props);
        // Kept in the word for the walks of the line.
        words_[index].flags = (words_[index].flags & ~TextWordBits::kWidthMask) |
                              (static_cast<std::uint32_t>(std::min(tab_width, 0x7fff)) & TextWordBits::kWidthMask);
        int status = kLayoutDone;
        // Preformatted modes place the tab as an item, with a break after it allowed in pre-wrap
        // and forbidden in pre. Other modes add it as a space that offers no break.
        if (run.white_space == kCssKeywordPre || run.white_space == kWhiteSpacePreWrap) {
            int rules = run.white_space == kCssKeywordPre ? kRulesNotAfter : kRulesAfter;
            status = container->PlaceItem(run.node, run.context, tab_width, tab_width, run.ascent, run.descent,
                                          run.height, run.above, run.below, run.outline, rules);
        } else {
            status = container->AddSpace(tab_width, kRulesNoBreak, run.node);
        }
        if (status != kLayoutDone) return status;
    }
    return PlaceAfterWord(run, index);
}

int TextBox::PlaceAfterWord(RunContext& run, int index) {
    ContainerContent* container = run.container;
    // Read by index, so after a split this is the first part. The space is handled before the
    // forced break, since a word may carry both.
    const WordInfo& word = words_[index];
    if (word.flags & WordInfo::kSpaceFollows) {
        switch (run.white_space) {
            case kCssKeywordPre: {
                // In pre the space is an item with the metrics of the text, and the line may not
                // break after it.
                int status = container->PlaceItem(run.node, run.context, run.space_width, run.space_width, run.ascent,
                                                  run.descent, run.height, run.above, run.below, run.outline,
                                                  kRulesNotAfter);
                if (status != kLayoutDone) return status;
                break;
            }
            case kWhiteSpacePreWrap: {
                // Adds no width in pre-wrap, only a place where the line may break.
                int status = container->AddSpace(0, kRulesAfter, run.node);
                if (status != kLayoutDone) return status;
                break;
            }
            default:
                if (word.length == 0 && run.after_space) {
                    // An empty word that follows a space adds none of its own. The mark makes
                    // GetJustifyExtra pass over it, and a pass from the start clears it.
                    words_[index].flags |= TextWordBits::kSpaceCollapsed;
                } else {
                    bool nowrap = run.white_space == kCssKeywordNowrap;
                    int status = container->AddSpace(run.space_width, nowrap ? kRulesNoBreak : kRulesAfter, run.node);
                    if (status != kLayoutDone) return status;
                    run.after_space = true;
                }
                break;
        }
    }
    if (word.flags & WordInfo::kForcedBreak) {
        int status = container->BreakLine(run.context, run.node);
        if (status != kLayoutDone) return status;
        // The new line begins as if after a space, so collapsible spaces that open it vanish.
        run.after_space = true;
    }
    return kLayoutDone;
}

int TextBox::SplitWord(int index, int width, DrawingDevice* device, const CascadedProps& props, bool at_line_start) {
    WordInfo& word = words_[index];
    const char16_t* text = GetElement()->GetDisplayText();
    if (!text) return 2;
    if (device && word.FontNumber() != WordInfo::kNoFont && word.FontNumber() != device->GetCurrentFontNumber())
        device->SetFont(word.FontNumber());
    auto measure = [&](int count) {
        return device ? static_cast<int>(device->GetTextWidth(text + word.start, count, GetTextDrawFlags(props, word)))
                      : 0;
    };
    int fits = 0;
    int fits_width = 0;
    // Each prefix is measured whole from the start of the word. With prefixes of 8, 16 and 24 and
    // a width of 20, the loop stops at the third and keeps 2 characters and 16.
    for (int count = 1; count <= word.length; ++count) {
        int prefix = measure(count);
        if (prefix > width) break;
        fits = count;
        fits_width = prefix;
    }
    if (fits == 0) {
        // Away from a line start the caller can still move the word down. At a line start one
        // character is taken even if too wide, or the text would never advance.
        if (!at_line_start) return 2;
        fits = 1;
        fits_width = measure(1);
    }
    // Also covers a word of one character, which cannot be divided, so the second part is never
    // empty.
    if (fits >= word.length) return 2;
    WordInfo* grown = AllocateWords(word_count_ + 1);
    if (!grown) return -2;
    std::copy(words_, words_ + index + 1, grown);
    // The words behind the split move up by one. Splitting word 2 of 5 keeps 0 to 2, moves 3 and 4
    // to 4 and 5, and leaves slot 3 for the second part.
    std::copy(words_ + index + 1, words_ + word_count_, grown + index + 2);
    WordInfo& first = grown[index];
    WordInfo& second = grown[index + 1];
    second = first;
    first.length = static_cast<std::uint16_t>(fits);
    // The space or forced break stays with the second part, so none is placed between the two. The
    // width bits are cleared here because the new width is merged in with a plain OR.
    first.flags &= ~(WordInfo::kSpaceFollows | WordInfo::kForcedBreak | TextWordBits::kWidthMask);
    first.flags |= static_cast<std::uint32_t>(std::min(fits_width, 0x7fff));
    second.start = static_cast<std::uint16_t>(second.start + fits);
    second.length = static_cast<std::uint16_t>(second.length - fits);
    // The second part continues a word, so it must not count as following a space; otherwise
    // capitalize would raise a letter in the middle.
    second.flags &= ~(TextWordBits::kAfterSpace | TextWordBits::kWidthMask);
    int count = word_count_ + 1;
    // FreeWords resets the count, hence the copy taken above. From here on the reference word
    // points into freed memory and must not be used.
    FreeWords();
    words_ = grown;
    word_count_ = static_cast<std::uint16_t>(count);
    // The second part has no width yet and is measured in the mode of the first, so both agree on
    // the line.
    MeasureWord(words_[index + 1], text, device, props, words_[index].flags & TextWordBits::kFirstLineWidth);
    return 3;
}

int TextBox::GetJustifyExtra(Line* line) {
    if (!line) return -1;
    // A line with n items has n - 1 gaps to widen. With one item, or a text that has no start on a
    // line, there is nothing to spread.
    int gaps = line->ItemCount() - 1;
    const char16_t* text = GetElement()->GetDisplayText();
    if (gaps <= 0 || line_start_ == kNoLineStart || !text) return 0;
    int position = line_start_ - line->inline_start;
    int end = line->used_width - line->TrailingSpace();
    int counted = 0;
    for (int i = 0; i < word_count_; ++i) {
        const WordInfo& word = words_[i];
        if (word.flags & TextWordBits::kSpaceCollapsed) continue;
        int width = WidthOnLine(word, text);
        // The first word that reaches past the used width ends the count.
        if (position + width > end) break;
        position += width;
        if (int space = SpaceAfter(word, 0)) {
            position += space;
            // Only spaces that end inside the line count; one hanging at its end lies beyond the
            // limit, because the trailing space was taken off.
            if (position > 0 && position <= end) ++counted;
        }
    }
    double share = static_cast<double>(line->FreeWidth()) / gaps;
    // Rounded down once for the whole text, not for each space: 32 free over 5 gaps is 6.4 each,
    // so 3 spaces give 19 instead of 18.
    return static_cast<int>(counted * share);
}

}  // namespace velka
