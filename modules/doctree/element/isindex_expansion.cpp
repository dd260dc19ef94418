/*
 * Fills an ISINDEX element with a small search form by making its children one after another and
 * appending each at the end, so the order of the calls is the order on the page. A failure ends
 * the sequence at once and is reported through the document tree.
 */
#include "doctree/element/isindex_expansion.h"

#include <new>

#include "core/language/language_table.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/token_attribute.h"

namespace velka {

namespace {

// The search prompt without a PROMPT attribute (language string 20079).
constexpr int kSearchPromptString = 20079;

// Makes one element (or, with text, a text node) and appends it.
int AppendMade(MarkupElement* parent, DocumentTree* tree, int type, const TokenAttribute* attributes,
               const char16_t* text) {
    // The new element joins the parent only after its construction succeeded, so on failure it is
    // still unlinked and can be deleted alone. With text given, type and attributes are ignored.
    auto* element = new (std::nothrow) MarkupElement;
    if (!element) return ReportBuildFailure(tree);
    const int status = text ? element->ConstructText(tree, text, TerminatedLength(text), true)
                            : element->Construct(tree, kNsHtml, type, attributes, kInsertedByBuilder);
    if (status < 0) {
        DeleteElementSubtree(element);
        return ReportBuildFailure(tree);
    }
    // ConstructText takes no inserted-by kind, so text nodes get theirs here.
    element->SetInsertedBy(kInsertedByBuilder);
    element->SetComplete();
    element->AppendTo(parent);
    return kStatusOk;
}

// Stores the pointers without copying, so name and value must outlive the attribute; the callers
// pass literals.
TokenAttribute Attribute(int key, const char16_t* name, const char16_t* value) {
    TokenAttribute attribute;
    attribute.key = key;
    attribute.name = name;
    attribute.name_length = TerminatedLength(name);
    attribute.value = value;
    attribute.value_length = TerminatedLength(value);
    return attribute;
}

}  // namespace

int ExpandIsindex(MarkupElement* isindex, DocumentTree* tree, const char16_t* prompt) {
    // Declared outside the branch because prompt may point into it until the text node is made.
    UniString language_prompt;
    if (!prompt) {
        if (GlobalLanguageTable && GlobalLanguageTable->GetString(kSearchPromptString, language_prompt) < 0)
            return ReportBuildFailure(tree);
        prompt = language_prompt.Text() ? language_prompt.Text() : u"";
    }
    const TokenAttribute input[] = {Attribute(kAttrType, u"TYPE", u"text"), Attribute(kAttrSize, u"SIZE", u"20"),
                                    TokenAttribute{}};
    VELKA_RETURN_IF_FAILED(AppendMade(isindex, tree, kTagHr, nullptr, nullptr));
    // An empty prompt makes no text node, leaving four children instead of five.
    if (*prompt) VELKA_RETURN_IF_FAILED(AppendMade(isindex, tree, kElementText, nullptr, prompt));
    VELKA_RETURN_IF_FAILED(AppendMade(isindex, tree, kTagBr, nullptr, nullptr));
    VELKA_RETURN_IF_FAILED(AppendMade(isindex, tree, kTagInput, input, nullptr));
    return AppendMade(isindex, tree, kTagHr, nullptr, nullptr);
}

}  // namespace velka
