/*
 * Turns markup names into type and key numbers and back, through constant tables whose order must
 * match the enums. A lookup finds the position of a name in its table and adds the first number of
 * that enum; the reverse functions check the range, subtract the same number and read the name at
 * that position. Reordering a list therefore renumbers the names that move. The functions that
 * take a namespace only choose the table, and each namespace has its own number for an unknown
 * name.
 */
#include "doctree/names/markup_names.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/text/ascii.h"
#include "core/text/name_groups.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/names/xml_attr_keys.h"
#include "doctree/namespaces/namespace_table.h"

namespace velka {
namespace {

#define VELKA_NAME_ENTRY(id, name) name,

// The second argument is the length of the longest name, here 10 for BLOCKQUOTE, and must keep up
// with the list.
constexpr NameGroups<kHtmlTagEnd - kFirstHtmlTag, 10> kHtmlTags(
    std::array<std::string_view, kHtmlTagEnd - kFirstHtmlTag>{VELKA_HTML_TAGS(VELKA_NAME_ENTRY)});
constexpr NameGroups<kHtmlAttrEnd - kAttrId, 14> kHtmlAttrs(
    std::array<std::string_view, kHtmlAttrEnd - kAttrId>{VELKA_HTML_ATTRS(VELKA_NAME_ENTRY)});
constexpr NameGroups<kWmlTagEnd - kWmlDo, 9> kWmlTags(
    std::array<std::string_view, kWmlTagEnd - kWmlDo>{VELKA_WML_TAGS(VELKA_NAME_ENTRY)});
constexpr NameGroups<kWmlAttrUnknown - kWmlAttrMode, 15> kWmlAttrs(
    std::array<std::string_view, kWmlAttrUnknown - kWmlAttrMode>{VELKA_WML_ATTRS(VELKA_NAME_ENTRY)});

#undef VELKA_NAME_ENTRY

// Written out by hand, so the order has to follow XmlEventsAttrKey.
constexpr NameGroups<7, 13> kXmlEventsAttrs(std::array<std::string_view, 7>{
    "EVENT", "PHASE", "TARGET", "HANDLER", "OBSERVER", "PROPAGATE", "DEFAULTACTION"});
// Seven names span six steps, from key 10 to key 16. This catches a changed number of keys but not
// a swapped order.
static_assert(kXmlEventsDefaultAction - kXmlEventsEvent == 6);
// Lower case and without the "xml:" prefix, because these names are compared unfolded, through
// Exact.
constexpr NameGroups<4, 5> kXmlAttrs(std::array<std::string_view, 4>{"id", "lang", "base", "space"});

template <typename Char>
unsigned Exact(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

// The range test comes first because the cast keeps only the low byte: U+0161 would otherwise pass
// as 0x61, the letter a. Digits and hyphens also give false.
bool IsAllLowerCaseLetters(const char16_t* name, int length) {
    for (int i = 0; i < length; ++i)
        if (name[i] > 0x7F || !std::islower(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// IMAGE is at position 67, which makes 323, and is returned as IMG, 283. HtmlTagTypeToName(323)
// still gives "IMAGE".
int HtmlTagFromIndex(int index) {
    if (index < 0) return kElementUnknown;
    const int type = kFirstHtmlTag + index;
    return type == kTagImage ? kTagImg : type;
}

}  // namespace

int LookupHtmlTagType(const char16_t* name, int length) {
    return HtmlTagFromIndex(kHtmlTags.Find(name, length, UpperAscii<char16_t>));
}

// Folds case like the 16-bit lookup; only the character type differs.
int LookupHtmlTagTypeExact(const char* name, int length) {
    return HtmlTagFromIndex(kHtmlTags.Find(name, length, UpperAscii<char>));
}

// CARD is at position 3 and gives 259, which is B among the HTML types, so the result means
// nothing without its namespace.
int LookupWmlTagType(const char16_t* name, int length) {
    const int index = kWmlTags.Find(name, length, UpperAscii<char16_t>);
    return index < 0 ? kElementUnknown : kWmlDo + index;
}

int LookupTagType(const char16_t* name, int length, int namespace_type) {
    switch (namespace_type) {
    case kNamespaceHtml: return LookupHtmlTagType(name, length);
    case kNamespaceWml: return LookupWmlTagType(name, length);
    default: return kElementUnknown;
    }
}

const char* HtmlTagTypeToName(int type) {
    if (type < kFirstHtmlTag || type >= kHtmlTagEnd) return nullptr;
    return kHtmlTags.Name(type - kFirstHtmlTag).data();
}

// Takes a namespace index, where LookupTagType takes a namespace type. An unknown namespace gives
// null here and is not treated as HTML.
const char* TagTypeToName(int type, int namespace_index) {
    switch (NamespaceTypeOf(namespace_index)) {
    case kNamespaceHtml: return HtmlTagTypeToName(type);
    case kNamespaceWml:
        if (type < kWmlDo || type >= kWmlTagEnd) return nullptr;
        return kWmlTags.Name(type - kWmlDo).data();
    default: return nullptr;
    }
}

// The empty name is answered first, as it would pass the lower-case test.
int LookupAttrKey(const char16_t* name, int length, bool lower_case_only) {
    if (length == 0) return kAttrNone;
    if (lower_case_only && !IsAllLowerCaseLetters(name, length)) return kAttrUnknownName;
    const int index = kHtmlAttrs.Find(name, length, UpperAscii<char16_t>);
    if (index < 0) return kAttrUnknownName;
    const int key = kAttrId + index;
    return key == kAttrSeqnum ? kAttrStart : key;
}

// The lower-case rule reaches only the HTML table. In the XML table "lang" gives 2 while "LANG" is
// unknown.
int LookupAttrKeyByNs(const char16_t* name, int length, int namespace_type, bool lower_case_only) {
    switch (namespace_type) {
    case kNamespaceHtml: return LookupAttrKey(name, length, lower_case_only);
    case kNamespaceWml: {
        const int index = kWmlAttrs.Find(name, length, UpperAscii<char16_t>);
        return index < 0 ? kWmlAttrUnknown : kWmlAttrMode + index;
    }
    case kNamespaceXmlEvents: {
        const int index = kXmlEventsAttrs.Find(name, length, UpperAscii<char16_t>);
        return index < 0 ? kXmlEventsUnknown : kXmlEventsEvent + index;
    }
    case kNamespaceXml: {
        const int index = kXmlAttrs.Find(name, length, Exact<char16_t>);
        return index < 0 ? kAttrUnknownName : kXmlAttrId + index;
    }
    default: return kAttrUnknownName;
    }
}

const char* AttrKeyToName(int key) {
    if (key < kAttrId || key >= kHtmlAttrEnd) return nullptr;
    return kHtmlAttrs.Name(key - kAttrId).data();
}

const char* AttrKeyToNameByNs(int key, int namespace_type) {
    switch (namespace_type) {
    case kNamespaceHtml: return AttrKeyToName(key);
    case kNamespaceWml:
        if (key < kWmlAttrMode || key >= kWmlAttrUnknown) return nullptr;
        return kWmlAttrs.Name(key - kWmlAttrMode).data();
    case kNamespaceXml:
        // XmlAttrKey has no end marker, so the upper bound is its last key, inclusive.
        if (key < kXmlAttrId || key > kXmlAttrSpace) return nullptr;
        return kXmlAttrs.Name(key - kXmlAttrId).data();
    default: return nullptr;
    }
}

}  // namespace velka
