/*
 * Turns the difference between two sets of style hints into a mask of the work it causes.
 * CompareHintArrays pairs hints by code and passes each differing, new or vanished one to
 * HintChangeMask, joining the results with bitwise or. The box, table-and-list and font hints pack
 * several properties into one value, so they are unpacked and judged by field; other codes get a
 * fixed mask from CodeMask.
 */
#include "style/cascade/hint_change_mask.h"

#include <cstring>

#include "style/cascade/hint_small_codes.h"
#include "style/cascade/numeric_hints.h"
#include "style/cascade/style_hint_builder.h"

namespace velka {

namespace {

constexpr int kRepaint = kStyleChangeRepaint;
constexpr int kRelayout = kStyleChangeRelayout;
constexpr int kRebuild = kStyleChangeRebuild;

// The mask of a changed hint by code, for the codes without rules of their
// own.
int CodeMask(int code) {
    // The code alone decides here, so the caller must already know that the hint differs.
    if (code == kHintFont || (code >= 4 && code <= 9) || (code >= 12 && code <= 20) || (code >= 29 && code <= 39) ||
        code == 41 || code == kHintQuotes)
        return kRepaint | kRelayout;
    if (code == kHintColor || (code >= 21 && code <= 27) || code == kHintListStyleImage || (code >= 43 && code <= 45) ||
        code == 54 || code == 55)
        return kRepaint;
    if (code == kHintZIndex) return kRebuild;
    if (code == kHintLineHeightAlign) return kRelayout | kRebuild;
    if ((code >= 46 && code <= 51) || code == kHintReplace) return kRepaint | kRelayout | kRebuild;
    // A code in none of the groups above asks for no work, so a new kind of hint needs a place in
    // one of them for its changes to take effect.
    return 0;
}

// Each group of fields adds its own bits: a change of both text_align and display gives 1 | 4 = 5.
int BoxChanged(const BoxHintFields& a, const BoxHintFields& b) {
    int mask = 0;
    if (a.text_align != b.text_align || a.decoration != b.decoration) mask |= kRepaint;
    if (a.display != b.display || a.float_side != b.float_side || a.visibility != b.visibility) mask |= kRebuild;
    if (a.white_space != b.white_space || a.overflow != b.overflow || a.border_box != b.border_box) mask |= kRelayout;
    if (a.clear != b.clear || a.position != b.position) mask |= kRebuild;
    return mask;
}

// With only one hint there is nothing to compare with, so a field counts when it is given at all.
// A hint that gives only white_space yields 1 | 2 = 3; one that also gives a float yields 7.
int BoxNewOrGone(const BoxHintFields& box) {
    bool white_space = box.white_space != kWhiteSpaceCodes.NotGiven();
    int mask = white_space ? kRepaint | kRelayout : kRepaint;
    bool gives_box = box.clear != kClearCodes.NotGiven() || box.float_side != kFloatCodes.NotGiven() ||
                     box.display != kDisplayCodes.NotGiven() || box.visibility != kVisibilityCodes.NotGiven();
    if (box.position != 0 || gives_box) mask |= kRebuild;
    return mask;
}

int TableListChanged(const TableListHintFields& a, const TableListHintFields& b) {
    int mask = 0;
    if (a.caption_side != b.caption_side || a.list_position != b.list_position ||
        a.border_collapse != b.border_collapse || a.table_layout != b.table_layout)
        mask |= kRebuild;
    if (a.text_transform != b.text_transform) mask |= kRelayout;
    if (a.empty_cells != b.empty_cells || a.list_type != b.list_type) mask |= kRepaint;
    return mask;
}

// An inherited text transform counts as not set, just like one that is not given.
bool SetsTextTransform(const TableListHintFields& fields) {
    return fields.text_transform != kTextTransformCodes.Inherit() &&
           fields.text_transform != kTextTransformCodes.NotGiven();
}

int TableListNewOrGone(const TableListHintFields& fields) {
    // The >= tests depend on the order of the code tables: values from Inherit() upwards count as
    // not setting the field. Renumbering those tables would change the outcome here.
    bool only_paint_fields = fields.table_layout >= kTableLayoutCodes.Inherit() &&
                             fields.caption_side >= kCaptionSideCodes.Inherit() &&
                             fields.border_collapse == kBorderCollapseCodes.Inherit() &&
                             fields.list_position >= kListStylePositionCodes.Inherit();
    int mask = only_paint_fields ? kRepaint : kRepaint | kRebuild;
    if (SetsTextTransform(fields)) mask |= kRelayout;
    return mask;
}

int FontNewOrGone(const FontHintFields& font) {
    bool sets_nothing = font.weight == FontHintFields::kWeightNotGiven &&
                        font.style == kFontStyleCodes.NotGiven() && font.variant == 0 &&
                        font.size == FontHintFields::kSizeNotGiven && font.family == FontHintFields::kFamilyNotGiven;
    // A font hint that appears or goes without setting anything costs nothing, whereas a changed
    // one takes the fixed mask of its code.
    return sets_nothing ? 0 : kRelayout;
}

}  // namespace

// If both hints are given they must have the same code, because the fresh hint's code decides how
// both values are unpacked. A new and a vanished hint are treated alike, and two nulls give 0.
int HintChangeMask(const HintEntry* old_hint, const HintEntry* fresh_hint) {
    const HintEntry* hint = fresh_hint ? fresh_hint : old_hint;
    if (!hint) return 0;
    bool changed = old_hint && fresh_hint;
    switch (hint->code) {
        case kHintBox:
            return changed ? BoxChanged(BoxHintFields::Unpack(old_hint->value), BoxHintFields::Unpack(hint->value))
                           : BoxNewOrGone(BoxHintFields::Unpack(hint->value));
        case kHintTableAndList:
            return changed ? TableListChanged(TableListHintFields::Unpack(old_hint->value),
                                              TableListHintFields::Unpack(hint->value))
                           : TableListNewOrGone(TableListHintFields::Unpack(hint->value));
        case kHintFont:
            return changed ? CodeMask(kHintFont) : FontNewOrGone(FontHintFields::Unpack(hint->value));
        default:
            return CodeMask(hint->code);
    }
}

// The order of hints does not matter: the same hints in another order fail the quick byte
// comparison, but the loops still pair them by code and return 0.
int CompareHintArrays(const HintEntry* old_hints, int old_count, const HintEntry* fresh_hints, int fresh_count) {
    // The test for zero keeps memcmp away from array pointers that may be null when there are no
    // hints.
    if (old_count == fresh_count &&
        (old_count == 0 || std::memcmp(old_hints, fresh_hints, sizeof(HintEntry) * old_count) == 0))
        return 0;
    int mask = 0;
    // Marks the old hints that found a partner, by their position in the old array and not by
    // code, so old_count may be at most 128.
    bool met[128] = {};
    for (int i = 0; i < fresh_count; ++i) {
        const HintEntry* old_hint = nullptr;
        for (int j = 0; j < old_count; ++j) {
            if (old_hints[j].code == fresh_hints[i].code) {
                old_hint = &old_hints[j];
                met[j] = true;
                // Stops at the first match, which relies on a code occurring once per array; a
                // second old hint of the same code would stay unmarked and count as gone.
                break;
            }
        }
        if (!old_hint) {
            mask |= HintChangeMask(nullptr, &fresh_hints[i]);
        } else if (std::memcmp(old_hint, &fresh_hints[i], sizeof(HintEntry)) != 0) {
            mask |= HintChangeMask(old_hint, &fresh_hints[i]);
        }
    }
    // Old hints left unmarked have no successor, and their removal can need as much work as their
    // arrival.
    for (int j = 0; j < old_count; ++j)
        if (!met[j]) mask |= HintChangeMask(&old_hints[j], nullptr);
    return mask;
}

}  // namespace velka
