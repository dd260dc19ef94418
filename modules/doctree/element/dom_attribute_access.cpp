/*
 * Answers DOM queries about an element's attributes: presence, count, listing, text and numeric
 * forms. Stored entries come first, and the attributes HTML implies for the element type stand in
 * for those that are absent. Counting and listing apply the same filters, so the indexes below
 * DomCountAttributes are the ones DomGetAttributeAt can resolve. Returned text may lie in the
 * shared scratch buffer and should be used or copied before the next query. The last two functions
 * translate between namespace strings and table indexes.
 */
#include <algorithm>
#include <span>

#include "core/text/uni_string.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/text/character_classes.h"

namespace velka {

namespace {

// The namespace entry the accessors by key work in: HTML 4.0, of the HTML
// type, so that every HTML entry matches.
constexpr int kReflectedNamespace = kNsHtml40;

// One default: the key, and the text a script reads while the element does not carry the
// attribute.
struct ImpliedAttribute {
    int key;
    const char16_t* text;
};

// The attributes HTML implies for an element of the HTML namespace; an
// empty list for others.
std::span<const ImpliedAttribute> ImpliedAttributes(const MarkupElement& element) {
    // These arrays are static because the returned span only points at them.
    static constexpr ImpliedAttribute kShape[] = {{kAttrShape, u"rect"}};
    static constexpr ImpliedAttribute kHeaderCell[] = {{kAttrRowspan, u"1"}, {kAttrColspan, u"1"},
                                                       {kAttrAlign, u"left"}, {kAttrValign, u"middle"},
                                                       {kAttrChar, u"."}};
    static constexpr ImpliedAttribute kTablePart[] = {{kAttrAlign, u"left"}, {kAttrValign, u"middle"},
                                                      {kAttrChar, u"."}};
    static constexpr ImpliedAttribute kForm[] = {{kAttrMethod, u"get"},
                                                 {kAttrEnctype, u"application/x-www-form-urlencoded"}};
    static constexpr ImpliedAttribute kBody[] = {{kAttrText, u"#000000"}};
    static constexpr ImpliedAttribute kMedia[] = {{kAttrMedia, u"screen"}};
    static constexpr ImpliedAttribute kInput[] = {{kAttrType, u"text"}};
    static constexpr ImpliedAttribute kFrame[] = {{kAttrFrameborder, u"1"}, {kAttrScrolling, u"auto"}};
    static constexpr ImpliedAttribute kParam[] = {{kAttrValuetype, u"data"}};
    static constexpr ImpliedAttribute kButton[] = {{kAttrType, u"submit"}};
    auto list = [](const auto& array) { return std::span<const ImpliedAttribute>(array); };
    if (!element.IsHtml()) return {};
    switch (element.Type()) {
    case kTagA: case kTagArea: return list(kShape);
    case kTagTh: case kTagTd: return list(kHeaderCell);
    case kTagTr: case kTagCol: case kTagTbody: case kTagTfoot: case kTagThead: case kTagColgroup:
        return list(kTablePart);
    case kTagForm: return list(kForm);
    case kTagBody: return list(kBody);
    case kTagLink: case kTagStyle: return list(kMedia);
    case kTagInput: return list(kInput);
    case kTagFrame: case kTagIframe: return list(kFrame);
    case kTagParam: return list(kParam);
    case kTagButton: return list(kButton);
    default: return {};
    }
}

const char16_t* ImpliedText(const MarkupElement& element, int key) {
    for (const ImpliedAttribute& implied : ImpliedAttributes(element))
        if (implied.key == key) return implied.text;
    return nullptr;
}

// Keys outside 10 to 199 stay hidden from scripts. The unknown-name key is the one exception, so
// that attributes the tables do not know are still listed.
bool IsScriptVisible(const AttributeEntry& entry) {
    const int key = entry.Key();
    return (key >= 10 && key < 200) || key == kAttrUnknownName;
}

// The HTML key of a name, 0 when the HTML table does not know it.
int HtmlKeyOf(const char16_t* name) {
    const int key = name ? LookupAttrKey(name, TerminatedLength(name), false) : kAttrNone;
    return key >= 10 && key < 200 ? key : kAttrNone;
}

// A text that may need a buffer of its own is copied into the attribute
// scratch buffer (cut to its size).
const char16_t* ToScratch(const UniString& text) {
    char16_t* scratch = AttributeScratch();
    const char16_t* source = text.Text() ? text.Text() : u"";
    // One unit is kept back for the terminator.
    const int length = std::min(TerminatedLength(source), kAttributeScratchUnits - 1);
    std::copy(source, source + length, scratch);
    scratch[length] = 0;
    return scratch;
}

}  // namespace

// An implied attribute counts as present unless the caller sets no_defaults.
int MarkupElement::DomHasAttribute(const char16_t* name, int namespace_index, bool no_defaults, bool xml) const {
    if (FindAttrIndex(kAttrUnknownName, name, namespace_index, xml) >= 0) return 1;
    return !no_defaults && ImpliedText(*this, HtmlKeyOf(name)) ? 1 : 0;
}

// An implied attribute is counted only while no entry is stored for it. A TD with just ALIGN
// stored gives 1 for ALIGN plus ROWSPAN, COLSPAN, VALIGN and CHAR, so 5.
int MarkupElement::DomCountAttributes() const {
    int count = 0;
    const AttributeEntry* entries = Attributes();
    for (int i = 0; entries && i < AttrCount(); ++i)
        if (IsScriptVisible(entries[i])) ++count;
    for (const ImpliedAttribute& implied : ImpliedAttributes(*this))
        if (!HasAttr(implied.key, kReflectedNamespace)) ++count;
    return count;
}

const char16_t* MarkupElement::DomGetAttributeAt(int index, UniString& name, int& namespace_index, bool xml) const {
    const AttributeEntry* entries = Attributes();
    for (int i = 0; entries && i < AttrCount(); ++i) {
        // The index counts down over visible entries only, since the test for a hidden entry stops
        // before the decrement. With index 1 and the entries visible, hidden, visible, the first
        // lowers it to 0, the second leaves it alone and the third is taken.
        if (!IsScriptVisible(entries[i]) || index-- > 0) continue;
        namespace_index = entries[i].NamespaceIndex();
        if (name.SetText(GetAttrName(i)) < 0) return nullptr;
        // In XML the known names, which come from the table, are put in lower case; an unknown
        // name keeps the spelling it was stored with.
        if (xml && entries[i].Key() != kAttrUnknownName && name.Text())
            for (char16_t* c = name.Text(); *c; ++c)
                if (*c >= 'A' && *c <= 'Z') *c += 32;
        return name.Text();
    }
    for (const ImpliedAttribute& implied : ImpliedAttributes(*this)) {
        // Goes on with what the stored entries left of the index, so implied attributes are
        // numbered after them.
        if (HasAttr(implied.key, kReflectedNamespace) || index-- > 0) continue;
        namespace_index = kNsHtml;
        return name.SetText(WidenToAttributeScratch(AttrKeyToName(implied.key))) < 0 ? nullptr : name.Text();
    }
    return nullptr;
}

// Looks at stored entries only; an attribute that is merely implied gives -1.
int MarkupElement::DomGetAttributeNamespace(const char16_t* name, int namespace_index, bool xml) const {
    const int index = FindAttrIndex(kAttrUnknownName, name, namespace_index, xml);
    return index < 0 ? -1 : Attributes()[index].NamespaceIndex();
}

const char16_t* MarkupElement::DomGetAttribute(const char16_t* name, int namespace_index, bool xml,
                                               UniString& result) const {
    const int index = FindAttrIndex(kAttrUnknownName, name, namespace_index, xml);
    // The implied text is a static literal, so it needs no copy into the result.
    if (index < 0) return ImpliedText(*this, HtmlKeyOf(name));
    const AttributeEntry& entry = Attributes()[index];
    const int type = NamespaceTypeOf(entry.NamespaceIndex());
    // Known HTML attributes take the same path as the reflected properties, so both ways of
    // reading give the same text.
    if (entry.Key() != kAttrUnknownName && (type == kNamespaceHtml || type == kNamespaceUnknown))
        return DomGetReflectedAttribute(entry.Key());
    const char16_t* text = GetAttrValueText(index, &result);
    // Text from elsewhere, such as the scratch buffer, is copied into the caller's string so that
    // a later query cannot overwrite it.
    if (!text || text == result.Text()) return text;
    return result.SetText(text) < 0 ? nullptr : result.Text();
}

const char16_t* MarkupElement::DomGetReflectedAttribute(int key) const {
    UniString formatted;
    const char16_t* text = GetAttrText(key, kReflectedNamespace, true, &formatted);
    if (!text) return ImpliedText(*this, key);
    // The local string is destroyed on return, so text held in it has to move to the scratch
    // buffer. Other text can be handed on as it is.
    return text == formatted.Text() ? ToScratch(formatted) : text;
}

// Presence is what counts: an attribute with no text form or with any text other than "false"
// gives 1.
int MarkupElement::DomGetBooleanAttribute(int key) const {
    if (!HasAttr(key, kReflectedNamespace)) return 0;
    const char16_t* text = GetAttrText(key, kReflectedNamespace, false, nullptr);
    static constexpr char16_t kFalse[] = u"false";
    // The terminator is compared too, so "falsely" does not pass for "false": it differs at the
    // sixth unit.
    return text && std::equal(text, text + TerminatedLength(text) + 1, kFalse) ? 0 : 1;
}

// Reads any numeric attribute, not just image sizes. The order is the stored text, then the
// default for the element type, then the image size known to layout, then 0.
int MarkupElement::DomGetImageSize(DocumentTree* tree, int key) {
    const bool image_size = IsHtmlType(kTagImg) && (key == kAttrWidth || key == kAttrHeight);
    // Percent is off, so a stored percentage comes back as its negative number: 50% reads as -50.
    if (const char16_t* text = GetAttrText(key, kReflectedNamespace, false, nullptr)) {
        long value = 0;
        bool negative = *text == '-';
        // Reading stops at the first character that is not a digit, so "12px" gives 12. It also
        // stops once the value reaches 100000000, which keeps the result at 999999999 or less,
        // within an int.
        for (const char16_t* c = negative ? text + 1 : text; IsAsciiDigit(*c) && value < 100000000; ++c)
            value = value * 10 + (*c - '0');
        // An image of no size as written shows its laid-out size.
        if (value == 0 && image_size && tree) return DomGetLaidOutSize(tree, key == kAttrWidth);
        return static_cast<int>(negative ? -value : value);
    }
    if (!IsHtml()) return 0;
    // Values for absent attributes; MAXLENGTH gives -1 so that it differs from a written 0.
    if (key == kAttrMaxlength && Type() == kTagInput) return -1;
    if ((key == kAttrStart && Type() == kTagOl) || (key == kAttrSpan && Type() == kTagColgroup)) return 1;
    if ((key == kAttrRowspan || key == kAttrColspan) && (Type() == kTagTh || Type() == kTagTd)) return 1;
    int width = 0;
    int height = 0;
    if (image_size && tree && GlobalLayoutBoxQueries && GlobalLayoutBoxQueries->GetImageSize(this, tree, width, height))
        return key == kAttrWidth ? width : height;
    return 0;
}

// A result of -2 means no match. DomSetAttribute takes the same number as a request to work out
// the namespace from the element.
int MarkupElement::DomLookupNamespace(const char16_t* uri, const char16_t* prefix) {
    if (!GlobalNamespaceTable) return -2;
    const int index = GlobalNamespaceTable->FindIndex(uri, TerminatedLength(uri), prefix, TerminatedLength(prefix), false);
    if (index < 0) return -2;
    // The match stands when the caller named a prefix or the entry has none. Otherwise a prefixed
    // entry was found for a caller who gave no prefix, and its unprefixed counterpart is wanted.
    if (prefix || !GlobalNamespaceTable->PrefixOf(index).Text() || !*GlobalNamespaceTable->PrefixOf(index).Text())
        return index;
    const int unprefixed = GlobalNamespaceTable->GetUnprefixedIndex(index);
    return unprefixed < 0 ? -2 : unprefixed;
}

int MarkupElement::DomGetNamespaceStrings(int index, const char16_t*& uri, const char16_t*& prefix) {
    // Cleared first, so both are null whenever 0 is returned.
    uri = prefix = nullptr;
    // Index 0 is refused along with negative ones and those past the end of the table.
    if (index <= 0 || !GlobalNamespaceTable || index >= GlobalNamespaceTable->Count()) return 0;
    uri = GlobalNamespaceTable->UriOf(index).Text();
    prefix = GlobalNamespaceTable->PrefixOf(index).Text();
    return uri || prefix ? 1 : 0;
}

}  // namespace velka
