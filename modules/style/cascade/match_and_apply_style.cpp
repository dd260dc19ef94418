/*
 * Runs the cascade for one element and stores the result on it as an array of style hints. The
 * matching declarations are reduced to winners, a few of which also change the element directly;
 * the builder packs the winners into a scratch array, which is compared with the old hints and
 * then exchanged for a copy from the cache. Element flags carry state between runs: pass marks
 * stay, while the pseudo-element rule bits are worked out anew.
 */
#include "style/cascade/match_and_apply_style.h"

#include <cstring>
#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/names/wml_names.h"
#include "style/cascade/css_property_winners.h"
#include "style/cascade/hint_change_mask.h"
#include "style/cascade/style_declaration_collector.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_hint_builder.h"
#include "style/cascade/style_module.h"
#include "style/declarations/css_declaration.h"
#include "style/vocabulary/css_keyword_list.h"
#include "style/vocabulary/css_pseudo.h"

namespace velka {

namespace {

constexpr int kFullMatching = 1;
constexpr int kMatchBefore = kCssPseudoBefore;
constexpr int kMatchAfter = kCssPseudoAfter;
constexpr int kStatePseudoBits = kCssPseudoLink | kCssPseudoVisited | kCssPseudoActive | kCssPseudoHover |
                                 kCssPseudoFocus;

// Pass flags stick to the element: a marked element is always styled in
// its pass, and a pass marks the element.
int StickyPassFlags(MarkupElement* element, int pass_flags) {
    std::uint32_t flags = element->Flags();
    if (flags & kElementFirstLineMark) {
        pass_flags |= kPassFirstLine;
    } else if (pass_flags & kPassFirstLine) {
        flags |= kElementFirstLineMark;
    }
    if (flags & kElementFirstLetterMark) {
        pass_flags |= kPassFirstLetter;
    } else if (pass_flags & kPassFirstLetter) {
        flags |= kElementFirstLetterMark;
    }
    element->SetFlags(flags);
    return pass_flags;
}

std::uint32_t PseudoRuleFlags(const MarkupElement* element, int pseudo_bits) {
    std::uint32_t flags = 0;
    // An element that is itself a pseudo-element records no first-letter, first-line, before or
    // after rules; state rules count for either kind.
    if (element->PseudoElementKind() == 0) {
        if (pseudo_bits & kCssPseudoFirstLetter) flags |= kElementFirstLetterRulesFlag;
        if (pseudo_bits & kCssPseudoFirstLine) flags |= kElementFirstLineRulesFlag;
        if (pseudo_bits & kCssPseudoAfter) flags |= kElementAfterRulesFlag;
        if (pseudo_bits & kCssPseudoBefore) flags |= kElementBeforeRulesFlag;
    }
    // The state flag lies outside kElementPseudoRuleFlags, so the next run does not clear it and
    // it plays no part in the rebuild test.
    if (pseudo_bits & kStatePseudoBits) flags |= kElementStateRulesFlag;
    return flags;
}

// The winners that act on the element at once: the WML input properties
// become the element's EMPTYOK and FORMAT attributes.
void ApplyImmediateWinners(MarkupElement* element, DocumentTree* document, const CssPropertyWinners& winners) {
    if (winners.Winner(kCssPropertyCursor)) element->SetFlags(element->Flags() | kElementHasCursorFlag);
    if (element->GetNamespaceType() != kNamespaceWml) return;
    int ns = element->NamespaceIndex();
    if (const CssDeclaration* required = winners.Winner(kCssPropertyWapInputRequired)) {
        int keyword = required->GetKeyword();
        // Required is the opposite of empty allowed: true stores 0 and false stores 1. Other
        // keywords leave the attribute as it is.
        if (keyword == kCssKeywordTrue || keyword == kCssKeywordFalse) {
            if (element->SetAttr(kWmlAttrEmptyok, kValueBoolean, keyword == kCssKeywordTrue ? 0 : 1, false, ns,
                                 false) < 0)
                document->SetError(1);
        }
    }
    if (const CssDeclaration* format = winners.Winner(kCssPropertyWapInputFormat)) {
        const char16_t* text = format->GetString();
        if (!text) return;
        std::size_t length = std::char_traits<char16_t>::length(text);
        // The copy includes the terminating zero. It stays with the attribute once SetAttr
        // succeeds and is freed here when it fails.
        auto* copy = static_cast<char16_t*>(AllocateOrNull((length + 1) * sizeof(char16_t)));
        if (copy) {
            std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
            if (element->SetAttr(kWmlAttrFormat, kValueText, reinterpret_cast<std::intptr_t>(copy), true, ns,
                                 false) >= 0)
                return;
            Deallocate(copy);
        }
        document->SetError(1);
    }
}

}  // namespace

int MatchAndApplyStyle(MarkupElement* element, DocumentTree* document, const StyleDocumentFacts& facts,
                       int media_bits, int pass_flags, bool compare) {
    HintEntry* scratch = StyleModule::HintScratch();
    // Without a scratch array nothing has been touched yet: flags, hints and error state stay as
    // they were.
    if (!scratch) return 0;
    // The old hints stay with the element until the new ones are compared
    // with them, shared or not.
    std::uint32_t remembered = element->Flags() & kElementPseudoRuleFlags;
    // Cleared so that only rules matching in this run set them again; the old bits are kept for
    // the comparison below.
    element->SetFlags(element->Flags() & ~kElementPseudoRuleFlags);
    pass_flags = StickyPassFlags(element, pass_flags);

    // The cache takes the entries as raw bytes, so any bytes the builder leaves unwritten need a
    // fixed value.
    std::memset(static_cast<void*>(scratch), 0, sizeof(HintEntry) * kMaxStyleHints);
    CssPropertyWinners winners;
    int matcher_flags = pass_flags | kFullMatching;
    if (element->PseudoElementKind() == 1) matcher_flags |= kMatchBefore;
    if (element->PseudoElementKind() == 2) matcher_flags |= kMatchAfter;
    int pseudo_bits = 0;
    if (CollectStyleDeclarations(document, element, winners, media_bits, matcher_flags, pseudo_bits) < 0) {
        element->ResetHintEntries();
        document->SetError(1);
        return 0;
    }
    // Must come before the comparison, which reads these bits back from the element.
    element->SetFlags(element->Flags() | PseudoRuleFlags(element, pseudo_bits));
    ApplyImmediateWinners(element, document, winners);

    StyleHintSettings settings;
    settings.standards_mode = document->IsStandardsMode();
    settings.window_border_box = facts.window_border_box;
    int count = BuildStyleHints(winners, settings, scratch);

    int mask = 0;
    if (compare) {
        // The rule bits are not part of the hint arrays, so a changed bit asks for a rebuild by
        // itself. If the last before rule no longer matches, 0x10000000 was remembered and the bit
        // is now 0.
        if ((element->Flags() & kElementPseudoRuleFlags) != remembered) mask = kStyleChangeRebuild;
        mask |= CompareHintArrays(static_cast<const HintEntry*>(element->HintEntries()), element->HintCount(),
                                  scratch, count);
    }
    // An empty result is stored as no array at all, and the mask still reports what was lost.
    if (count == 0) {
        element->FreeHintEntries();
        return mask;
    }
    void* shared = GlobalHintEntryCache ? GlobalHintEntryCache->Intern(scratch, count * kHintEntryBytes) : nullptr;
    if (!shared) {
        element->FreeHintEntries();
        return 0;
    }
    element->SetHintEntries(shared, count, true);
    return mask;
}

}  // namespace velka
