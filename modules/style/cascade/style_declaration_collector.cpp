#include "style/cascade/style_declaration_collector.h"

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "style/cascade/css_property_winners.h"
#include "style/cascade/style_document_facts.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_value_parser.h"

namespace velka {

namespace {

constexpr int kStyleAttributeWeight = 1000;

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

}  // namespace

int CollectStyleDeclarations(DocumentTree* /*document*/, const StyleDocumentFacts& facts, MarkupElement* element,
                             CssPropertyWinners& winners, int /*media_bits*/, int /*state_flags*/,
                             int& /*pseudo_bits*/) {
    AuthorStyle author = AllowedAuthorStyle(facts);
    if (author != AuthorStyle::kNone) {
        auto* style = reinterpret_cast<const CssDeclarationList*>(
            element->GetAttr(kAttrStyle, kValueDeclarations, 0, element->NamespaceIndex()));
        if (style) OfferList(style, kStyleAttributeWeight, author == AuthorStyle::kColorsOnly, winners);
    }
    return kStatusOk;
}

}  // namespace velka
