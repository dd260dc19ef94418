#include "style/cascade/style_declaration_collector.h"

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "style/cascade/css_property_winners.h"
#include "style/cascade/matched_rule_list.h"
#include "style/cascade/style_document_facts.h"
#include "style/declarations/css_declaration_list.h"
#include "style/matching/class_cache.h"
#include "style/matching/selector_matching.h"
#include "style/parser/css_value_parser.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/style_sheet_manager.h"

namespace velka {

namespace {

constexpr int kStyleAttributeWeight = 1000;
// The document mode in which the user's sheet is not applied.
constexpr int kDocumentModeWithoutUserSheet = 7;

enum class AuthorStyle { kNone, kColorsOnly, kAll };

AuthorStyle AllowedAuthorStyle(const StyleDocumentFacts& facts) {
    bool allowed = !GlobalPreferenceStore || GlobalPreferenceStore->GetAuthorCssEnabled(facts.display_mode);
    if (allowed) return AuthorStyle::kAll;
    return facts.layout_mode > 0 ? AuthorStyle::kColorsOnly : AuthorStyle::kNone;
}

// Offers a list from its last declaration to its first, so that on equal
// weight the later declaration wins.
void OfferList(const CssDeclarationList* list, int weight, bool colors_only, CssPropertyWinners& winners) {
    for (auto* link = list->Last(); link; link = link->Prev()) {
        auto* declaration = static_cast<CssDeclaration*>(link);
        if (colors_only && !IsRestrictedStyleProperty(declaration->Property())) continue;
        winners.Add(declaration, weight);
    }
}

class Collector {
public:
    Collector(DocumentTree* document, MarkupElement* element, CssPropertyWinners& winners, int media_bits,
              int state_flags, int& pseudo_bits)
        : document_(document),
          element_(element),
          winners_(winners),
          media_bits_(media_bits),
          state_flags_(state_flags),
          pseudo_bits_(pseudo_bits) {}

    // Matches one sheet and offers the declarations of its matched rules
    // with their specificity; 0 or -2.
    int Sheet(const CssStyleSheet* sheet, bool colors_only) {
        if (!sheet) return kStatusOk;
        int status = MatchSelectorRules(*sheet, document_, element_, cache_, &matched_, media_bits_,
                                        document_->MatchMode() != 0, state_flags_, pseudo_bits_);
        if (status < 0) {
            matched_.Clear();
            return status;
        }
        for (SpareRecord* entry = matched_.First(); entry; entry = MatchedRuleList::Next(entry)) {
            const CssRule* rule = MatchedRuleList::RuleOf(entry);
            OfferList(rule->Declarations(), rule->Specificity(), colors_only, winners_);
        }
        matched_.Clear();
        return kStatusOk;
    }

private:
    DocumentTree* document_;
    MarkupElement* element_;
    CssPropertyWinners& winners_;
    int media_bits_;
    int state_flags_;
    int& pseudo_bits_;
    ClassCache cache_;
    MatchedRuleList matched_;
};

const CssStyleSheet* BrowserSheet(int slot) {
    return g_style_sheet_manager ? g_style_sheet_manager->GetSheet(slot) : nullptr;
}

bool IsWmlDocument(const DocumentTree* document) {
    const MarkupElement* root = document->GetDocumentElement();
    return root && root->GetNamespaceType() == kNamespaceWml;
}

}  // namespace

int CollectStyleDeclarations(DocumentTree* document, const StyleDocumentFacts& facts, MarkupElement* element,
                             CssPropertyWinners& winners, int media_bits, int state_flags, int& pseudo_bits) {
    AuthorStyle author = AllowedAuthorStyle(facts);
    bool colors_only = author == AuthorStyle::kColorsOnly;
    if (author != AuthorStyle::kNone) {
        auto* style = reinterpret_cast<const CssDeclarationList*>(
            element->GetAttr(kAttrStyle, kValueDeclarations, 0, element->NamespaceIndex()));
        if (style) OfferList(style, kStyleAttributeWeight, colors_only, winners);
    }
    Collector collector(document, element, winners, media_bits, state_flags, pseudo_bits);
    if (IsWmlDocument(document)) VELKA_RETURN_IF_FAILED(collector.Sheet(BrowserSheet(StyleSheetManager::kWmlSheet), false));
    if (facts.content_type == 6) VELKA_RETURN_IF_FAILED(collector.Sheet(BrowserSheet(StyleSheetManager::kVkfSheet), false));
    if (facts.content_type == 7) VELKA_RETURN_IF_FAILED(collector.Sheet(BrowserSheet(StyleSheetManager::kCsrSheet), false));
    if (author != AuthorStyle::kNone)
        for (int i = 0; i < facts.document_sheet_count; ++i)
            VELKA_RETURN_IF_FAILED(collector.Sheet(facts.document_sheets[i], colors_only));
    bool user_sheet = GlobalPreferenceStore && GlobalPreferenceStore->GetUserCssEnabled(facts.display_mode) &&
                      GlobalPreferenceStore->GetDocumentMode() != kDocumentModeWithoutUserSheet;
    if (user_sheet) VELKA_RETURN_IF_FAILED(collector.Sheet(BrowserSheet(StyleSheetManager::kUserSheet), false));
    return collector.Sheet(BrowserSheet(StyleSheetManager::kDefaultSheet), false);
}

}  // namespace velka
