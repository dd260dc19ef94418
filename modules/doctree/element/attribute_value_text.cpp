/*
 * Turns stored attribute entries back into text. Lookups by key, by index and by a known name all
 * end in ValueText, which switches on the value type first and, for plain numbers, on the
 * attribute key, because the same number stands for different words under different attributes.
 * Names without a key are found by comparing the name kept inside the entry's own text block.
 * Generated words and numbers share one scratch buffer, so such a pointer is good only until the
 * next call that writes there. Other results point into the entry, at a literal or into the
 * caller's UniString.
 */
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "core/text/ascii.h"
#include "core/text/name_groups.h"
#include "core/text/uni_string.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/names/wml_names.h"
#include "doctree/names/xml_attr_keys.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/style_services.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/values/url_value.h"
#include "platform/graphics/color_value.h"

namespace velka {

namespace {

// ValueText gives a ROWSPAN holding this number back as "0" instead of printing it.
constexpr int kRowspanToEnd = 32767;

// The value part of a key-216 block (name, NUL, value, NUL).
const char16_t* UnknownNameValue(const char16_t* block) { return block ? block + TerminatedLength(block) + 1 : nullptr; }

// Percentages are kept as negative numbers: -50 gives "50%" when percent is set and "-50" when it
// is not. Positive numbers print the same either way.
const char16_t* FormatNumber(long value, bool percent) {
    char text[24];
    if (percent && value < 0) {
        std::snprintf(text, sizeof text, "%ld%%", -value);
    } else {
        std::snprintf(text, sizeof text, "%ld", value);
    }
    return WidenToAttributeScratch(text);
}

const char16_t* CssKeyword(int code) {
    return GlobalStyleServices ? WidenToAttributeScratch(GlobalStyleServices->CssKeywordName(code)) : nullptr;
}

// The value -1 stands for no colour and gives null.
const char16_t* ColorText(std::intptr_t value) {
    const auto color = static_cast<ColorValue>(value);
    if (color == -1) return nullptr;
    // A named colour keeps its table index in the low 24 bits, which the mask cuts out. With the
    // system bit set as well, the value is resolved and formatted like a plain colour.
    if ((color & kNamedColorBit) && !(color & kSystemColorBit))
        return WidenToAttributeScratch(ColorIndexToName(color & 0xFFFFFF));
    FormatColor(ResolveColor(color), AttributeScratch(), true);
    return AttributeScratch();
}

// Takes the first pair that matches. A code outside the table gives null, so the attribute reads
// as having no text.
const char16_t* NameOfCode(int code, std::initializer_list<std::pair<int, const char*>> names) {
    for (const auto& [value, name] : names)
        if (value == code) return WidenToAttributeScratch(name);
    return nullptr;
}

// Joins the numbers with commas, so 10, 20 and 30 become "10,20,30". A null or empty list gives an
// empty string, not null.
const char16_t* CoordinatesText(const CoordinateList* list) {
    char16_t* buffer = AttributeScratch();
    int length = 0;
    for (int i = 0; list && i < list->count; ++i) {
        char number[16];
        const int digits = std::snprintf(number, sizeof number, "%s%d", length ? "," : "", static_cast<int>(list->values[i]));
        // A number that would leave no room for the terminator is dropped whole, never cut in the
        // middle. The loop goes on, so a shorter number after it may still fit.
        if (length + digits >= kAttributeScratchUnits) continue;
        for (int d = 0; d < digits; ++d) buffer[length++] = static_cast<unsigned char>(number[d]);
    }
    buffer[length] = 0;
    return buffer;
}

}  // namespace

// The caller's string is needed only for style declarations and MEDIA; without it those two give
// null. The percent flag matters only for WIDTH, HEIGHT and CHAROFF.
const char16_t* MarkupElement::ValueText(const AttributeEntry& entry, bool percent, UniString* out) const {
    const int key = entry.Key();
    switch (entry.ValueType()) {
    case kValueBoolean:
        if (key == kAttrFrameborder) return entry.value ? u"1" : u"0";
        return entry.value ? u"true" : u"false";
    case kValueText: return key == kAttrUnknownName ? UnknownNameValue(entry.Text()) : entry.Text();
    case kValueDeclarations:
        if (!out || !GlobalStyleServices ||
            GlobalStyleServices->WriteDeclarationText(reinterpret_cast<CssDeclarationList*>(entry.value), *out) < 0)
            return nullptr;
        // A null text after a successful write becomes an empty string, which keeps it apart from
        // the null of a failure.
        return out->Text() ? out->Text() : u"";
    case kValueCoordinates: return CoordinatesText(reinterpret_cast<const CoordinateList*>(entry.value));
    case kValueUrl: return UrlValueText(entry.value);
    case kValueNumber: break;
    default: return nullptr;
    }
    const int code = static_cast<int>(entry.value);
    switch (key) {
    case kAttrType:
        // A TYPE number is read by element: an input kind on INPUT and BUTTON, a list style on OL
        // and on an LI directly inside an OL, and a CSS keyword everywhere else.
        if (IsHtml()) {
            if (Type() == kTagInput || Type() == kTagButton) return WidenToAttributeScratch(InputTypeName(code));
            const MarkupElement* parent = ParentElement();
            if (Type() == kTagOl || (Type() == kTagLi && parent && parent->IsHtmlType(kTagOl)))
                return WidenToAttributeScratch(ListTypeName(code));
        }
        return CssKeyword(code);
    case kAttrText: case kAttrLink: case kAttrColor: case kAttrVlink: case kAttrAlink: case kAttrBgcolor:
        return ColorText(entry.value);
    case kAttrWidth: case kAttrHeight: case kAttrCharoff: return FormatNumber(code, percent);
    case kAttrAlign: case kAttrValign: return CssKeyword(code);
    case kAttrClear: return NameOfCode(code, {{0, "none"}, {1, "left"}, {2, "right"}, {3, "all"}});
    case kAttrMedia: {
        UniString media;
        if (!GlobalStyleServices || GlobalStyleServices->MediaTypesToText(code, media) < 0) return nullptr;
        // The local string dies on return, so its text is moved to the caller's string first.
        return out && out->Set(media) >= 0 ? (out->Text() ? out->Text() : u"") : nullptr;
    }
    case kAttrShape: return NameOfCode(code, {{0, "default"}, {1, "rect"}, {2, "circle"}, {3, "poly"}});
    case kAttrFrame:
        return NameOfCode(code, {{144, "box"}, {145, "lhs"}, {146, "rhs"}, {147, "void"}, {148, "above"},
                                 {149, "below"}, {150, "hsides"}, {151, "vsides"}, {152, "border"}});
    case kAttrRules:
        return NameOfCode(code, {{17, "all"}, {160, "none"}, {161, "rows"}, {162, "cols"}, {163, "groups"}});
    case kAttrMethod: return NameOfCode(code, {{0, "get"}, {1, "post"}});
    case kAttrScrolling: return code == 0 ? u"no" : code == 1 ? u"yes" : u"auto";
    case kAttrRowspan: return code == kRowspanToEnd ? u"0" : FormatNumber(code, false);
    default: return FormatNumber(code, false);
    }
}

const char16_t* MarkupElement::GetAttrText(int key, int namespace_index, bool percent, UniString* out) const {
    const int index = FindEntry(key, namespace_index);
    return index < 0 ? nullptr : ValueText(Attributes()[index], percent, out);
}

// Resolves the name to a key and reads by key; only a name that has no key is searched for among
// the stored blocks.
const char16_t* MarkupElement::GetAttrByName(const char16_t* name, int namespace_index, bool percent,
                                             UniString* out) const {
    if (!name) return nullptr;
    const int length = TerminatedLength(name);
    const int namespace_type = NamespaceTypeOf(namespace_index);
    int key = kAttrUnknownName;
    // In an unknown namespace or on an unknown element, only ID and CLASS are turned into keys.
    // Other names are searched as unknown ones even when the HTML table has them.
    if (namespace_type == kNamespaceUnknown || Type() == kElementUnknown) {
        if (AttrCount() > 0) {
            if (LookupAttrKey(name, length, false) == kAttrId) key = kAttrId;
            if (LookupAttrKey(name, length, false) == kAttrClass) key = kAttrClass;
        }
    } else {
        key = LookupAttrKeyByNs(name, length, namespace_type, false);
        // The WML and XML Events tables have unknown keys of their own.
        if ((namespace_type == kNamespaceWml && key == kWmlAttrUnknown) ||
            (namespace_type == kNamespaceXmlEvents && key == kXmlEventsUnknown))
            key = kAttrUnknownName;
    }
    if (key != kAttrUnknownName) return GetAttrText(key, namespace_index, percent, out);
    const AttributeEntry* entries = Attributes();
    const int count = entries ? AttrCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (!EntryMatches(entries[i], kAttrUnknownName, namespace_index) || entries[i].ValueType() != kValueText)
            continue;
        const char16_t* stored = entries[i].Text();
        int j = 0;
        while (stored[j] && name[j] && UpperAscii(stored[j]) == UpperAscii(name[j])) ++j;
        // Both strings must end together, so "ab" does not match "abc". ASCII case is ignored.
        if (!stored[j] && !name[j]) return UnknownNameValue(stored);
    }
    return nullptr;
}

// The index is not checked and must be below AttrCount. An unknown name is returned from the start
// of its block in the entry, a known one through the scratch buffer.
const char16_t* MarkupElement::GetAttrName(int index) const {
    const AttributeEntry& entry = Attributes()[index];
    if (entry.Key() == kAttrUnknownName) return entry.ValueType() == kValueText ? entry.Text() : nullptr;
    const int type = NamespaceTypeOf(entry.NamespaceIndex());
    return WidenToAttributeScratch(AttrKeyToNameByNs(entry.Key(), type == kNamespaceUnknown ? kNamespaceHtml : type));
}

const char16_t* MarkupElement::GetAttrValueText(int index, UniString* out) const {
    return ValueText(Attributes()[index], true, out);
}

}  // namespace velka
