/*
 * Gathers the declarations that apply to one element by letting the document drive a short-lived
 * sink. The document calls back with the STYLE attribute and with sheets; a sheet is first matched
 * against the element, and the declarations of its matched rules go to the winners table under the
 * rule's specificity. The match list is refilled for each sheet, while the class cache, the
 * winners and the pseudo bits are shared over the whole run. A negative matching status goes back
 * to the document as the callback's result.
 */
#include "style/cascade/style_declaration_collector.h"

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/markup_element.h"
#include "style/cascade/css_property_winners.h"
#include "style/cascade/matched_rule_list.h"
#include "style/declarations/css_declaration_list.h"
#include "style/matching/class_cache.h"
#include "style/matching/selector_matching.h"
#include "style/parser/css_value_parser.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/css_style_sheet.h"
#include "style/sheets/style_sheet_manager.h"

namespace velka {

namespace {

constexpr int kStyleAttributeWeight = 1000;

// Offers a list from its last declaration to its first, so that on equal
// weight the later declaration wins.
void OfferList(const CssDeclarationList* list, int weight, bool restricted, CssPropertyWinners& winners) {
    for (auto* link = list->Last(); link; link = link->Prev()) {
        auto* declaration = static_cast<CssDeclaration*>(link);
        // In a restricted list, properties that IsRestrictedStyleProperty rejects are passed over
        // without ending the walk.
        if (restricted && !IsRestrictedStyleProperty(declaration->Property())) continue;
        (void)winners.Add(declaration, weight);  // an offer cannot fail
    }
}

// Takes the style sources of an element in the order the document offers
// them: matches each sheet and offers the declarations of its matched rules
// with their specificity.
class WinnerSink : public StyleDeclarationSink {
public:
    WinnerSink(DocumentTree* document, MarkupElement* element, CssPropertyWinners& winners, int media_bits,
               int state_flags, int& pseudo_bits)
        : document_(document),
          element_(element),
          winners_(winners),
          media_bits_(media_bits),
          state_flags_(state_flags),
          pseudo_bits_(pseudo_bits) {}

    int OfferStyleAttribute(CssDeclarationList* declarations, bool restricted) override {
        OfferList(declarations, kStyleAttributeWeight, restricted, winners_);
        return kStatusOk;
    }
    int OfferBrowserSheet(int index, int match_mode) override {
        // Without an installed manager there is no sheet to match, which counts as success and not
        // as an error.
        return GlobalStyleSheetManager ? Sheet(GlobalStyleSheetManager->GetSheet(index), match_mode) : kStatusOk;
    }
    int OfferAuthorSheet(AuthorSheet* sheet, int match_mode) override {
        return Sheet(static_cast<const CssStyleSheet*>(sheet), match_mode);
    }

private:
    int Sheet(const CssStyleSheet* sheet, int match_mode) {
        if (!sheet) return kStatusOk;
        int status = MatchSelectorRules(*sheet, document_, element_, cache_, &matched_, media_bits_, match_mode != 0,
                                        state_flags_, pseudo_bits_);
        // After a failed match nothing of this sheet is offered, but declarations taken from
        // earlier sources stay in the table.
        if (status >= 0) {
            for (SpareRecord* entry = matched_.First(); entry; entry = MatchedRuleList::Next(entry)) {
                const CssRule* rule = MatchedRuleList::RuleOf(entry);
                OfferList(rule->Declarations(), rule->Specificity(), false, winners_);
            }
        }
        // Emptied after a failure too: the same list serves the next sheet, and leftovers would be
        // offered again with it.
        matched_.Clear();
        return status < 0 ? status : kStatusOk;
    }

    DocumentTree* document_;
    MarkupElement* element_;
    CssPropertyWinners& winners_;
    int media_bits_;
    int state_flags_;
    int& pseudo_bits_;
    ClassCache cache_;
    MatchedRuleList matched_;
};

}  // namespace

int CollectStyleDeclarations(DocumentTree* document, MarkupElement* element, CssPropertyWinners& winners,
                             int media_bits, int state_flags, int& pseudo_bits) {
    // The sink is bound to this one element and holds references to winners and pseudo_bits, so it
    // must not outlive the call.
    WinnerSink sink(document, element, winners, media_bits, state_flags, pseudo_bits);
    return document->CollectStyleDeclarations(element, sink);
}

}  // namespace velka
