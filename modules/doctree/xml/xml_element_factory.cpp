// The element of an XML start tag: its namespace from the prefixes and
// declarations in scope, its type from the name tables, and its attributes
// keyed as the element code expects them.
#include <new>
#include <string>
#include <vector>

#include "core/text/ascii.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/xml/xml_text.h"
#include "doctree/xml/xml_tree_builder.h"

namespace velka {

namespace {

// Attributes kept of one element: entry 0 holds the tag name and the last
// entry ends the list.
constexpr int kMaxXmlAttributes = kTokenAttributeCapacity - 2;
// The key of an unknown WML attribute name.
constexpr int kWmlUnknownAttr = 23;

// A qualified name split at its first colon.
struct QualifiedName {
    std::u16string text;
    std::size_t colon = std::u16string::npos;

    explicit QualifiedName(const char* name) : text(XmlTextToUtf16(name)), colon(text.find(u':')) {}
    bool HasPrefix() const { return colon != std::u16string::npos && colon > 0; }
    const char16_t* Prefix() const { return text.data(); }
    int PrefixLength() const { return HasPrefix() ? static_cast<int>(colon) : 0; }
    const char16_t* Local() const { return text.data() + (HasPrefix() ? colon + 1 : 0); }
    int LocalLength() const { return static_cast<int>(text.size() - (HasPrefix() ? colon + 1 : 0)); }
    // "xmlns:prefix": a prefix declaration.
    bool DeclaresPrefix() const {
        return HasPrefix() && colon + 1 < text.size() &&
               EqualIgnoringAsciiCase(std::u16string_view(text).substr(0, colon), "XMLNS");
    }
    // "xmlns": the default namespace.
    bool DeclaresDefault() const { return EqualIgnoringAsciiCase(text, "XMLNS"); }
};

// The parent whose namespace the element inherits: the nearest one that
// markup made, not layout.
const MarkupElement* NamespaceParent(const MarkupElement* parent) {
    while (parent && parent->InsertedBy() == kInsertedByLayout) parent = parent->ParentElement();
    return parent;
}

// The key of an attribute name in a namespace; the namespace may move to
// the HTML one.
int AttributeKey(const QualifiedName& name, int& namespace_index) {
    const int type = NamespaceTypeOf(namespace_index);
    const int local_length = name.LocalLength();
    if (type == kNamespaceWml) {
        const bool html_name = !name.HasPrefix() && (EqualIgnoringAsciiCase(name.text, "NAME") ||
                                                     EqualIgnoringAsciiCase(name.text, "VALUE"));
        const int key = html_name ? kWmlUnknownAttr : LookupAttrKeyByNs(name.Local(), local_length, type, true);
        if (key != kWmlUnknownAttr) return key;
        namespace_index = kNsHtml;
        return LookupAttrKey(name.Local(), local_length, false);
    }
    if (type == kNamespaceHtml || type == kNamespaceXml) {
        const int key = LookupAttrKeyByNs(name.Local(), local_length, type, true);
        return key == 1 && namespace_index == kNsHtml ? kAttrUnknownName : key;
    }
    const std::size_t from = name.text.size() - static_cast<std::size_t>(local_length);
    const std::size_t length = static_cast<std::size_t>(local_length);
    for (const auto& [word, key] : {std::pair{"CLASS", kAttrClass}, {"ID", kAttrId}, {"STYLE", kAttrStyle}}) {
        if (!name.HasPrefix() &&
            EqualIgnoringAsciiCase(std::u16string_view(name.text).substr(from, length), word)) {
            namespace_index = kNsHtml;
            return key;
        }
    }
    return kAttrUnknownName;
}

}  // namespace

MarkupElement* XmlTreeBuilder::CreateElement(const char* name, const char** attributes, MarkupElement* parent) {
    std::vector<QualifiedName> names;
    std::vector<std::u16string> values;
    int count = 0;
    try {
        while (attributes && attributes[2 * count]) ++count;
        names.reserve(static_cast<std::size_t>(count));
        values.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            names.emplace_back(attributes[2 * i]);
            values.push_back(XmlTextToUtf16(attributes[2 * i + 1]));
        }
    } catch (const std::bad_alloc&) {
        ReportBuildFailure(tree_);
        return nullptr;
    }

    // Declarations first: they hold for the element's own name and
    // attributes.
    const MarkupElement* namespace_parent = NamespaceParent(parent);
    int namespace_index = wml_ ? kNsWml : namespace_parent ? namespace_parent->NamespaceIndex() : kNsHtml;
    tree_->EnterNamespaceDepth();
    for (int i = 0; i < count; ++i) {
        const QualifiedName& attribute = names[static_cast<std::size_t>(i)];
        const std::u16string& uri = values[static_cast<std::size_t>(i)];
        int declared;
        if (attribute.DeclaresPrefix()) {
            declared = tree_->LookupNamespace(attribute.Local(), attribute.LocalLength(), uri.data(),
                                              static_cast<int>(uri.size()));
        } else if (attribute.DeclaresDefault()) {
            declared = tree_->LookupNamespace(nullptr, 0, uri.data(), static_cast<int>(uri.size()));
            namespace_index = declared;
        } else {
            continue;
        }
        if (tree_->PushNamespaceScope(declared) < 0) return nullptr;
    }

    const QualifiedName element_name(name);
    if (element_name.HasPrefix())
        namespace_index = tree_->LookupNamespace(element_name.Prefix(), element_name.PrefixLength(), nullptr, 0);
    int type = LookupTagType(element_name.Local(), element_name.LocalLength(), NamespaceTypeOf(namespace_index));
    if (type != kElementUnknown && NamespaceTypeOf(namespace_index) == kNamespaceHtml) namespace_index = kNsHtml;
    // Unprefixed attribute names are looked up in the element's namespace as
    // written: a WML element of an HTML name (P, OPTION) keeps its WML
    // attributes (MODE, ONPICK) besides the HTML ones.
    const int attribute_namespace = namespace_index;
    if (type == kElementUnknown && NamespaceTypeOf(namespace_index) == kNamespaceWml) {
        type = LookupHtmlTagType(element_name.Local(), element_name.LocalLength());
        if (type != kElementUnknown) namespace_index = kNsHtml;
    }

    TokenAttribute list[kTokenAttributeCapacity];
    list[0] = {kAttrTagName, kNsHtml, 0, element_name.Local(), element_name.LocalLength(), nullptr, 0};
    const int id_index = parser_ ? XML_GetIdAttributeIndex(parser_) : -1;
    int used = 1;
    for (int i = 0; i < count && used <= kMaxXmlAttributes; ++i) {
        const QualifiedName& attribute = names[static_cast<std::size_t>(i)];
        TokenAttribute& entry = list[used++];
        entry.value = values[static_cast<std::size_t>(i)].data();
        entry.value_length = static_cast<int>(values[static_cast<std::size_t>(i)].size());
        entry.name = attribute.Local();
        entry.name_length = attribute.LocalLength();
        entry.declared_id = 2 * i == id_index ? 1 : 0;
        if (attribute.DeclaresDefault() || attribute.DeclaresPrefix()) {
            entry.namespace_index = kNsHtml;
            entry.key = attribute.DeclaresDefault() ? kAttrXmlns : kAttrUnknownName;
            entry.name = attribute.text.data();
            entry.name_length = static_cast<int>(attribute.text.size());
            continue;
        }
        entry.namespace_index = attribute.HasPrefix()
                                    ? tree_->LookupNamespace(attribute.Prefix(), attribute.PrefixLength(), nullptr, 0)
                                    : tree_->GetUnprefixedNamespace(attribute_namespace);
        entry.key = AttributeKey(attribute, entry.namespace_index);
    }
    list[used] = TokenAttribute{};

    auto* element = new (std::nothrow) MarkupElement;
    if (!element) {
        ReportBuildFailure(tree_);
        return nullptr;
    }
    if (element->Construct(tree_, namespace_index, type, list, kInsertedByMarkup) < 0) {
        DeleteElementSubtree(element);
        ReportBuildFailure(tree_);
        return nullptr;
    }
    return element;
}

}  // namespace velka
