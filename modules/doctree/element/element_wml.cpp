/*
 * Handles the WML side of form controls: checks text against a FORMAT mask, tells which options
 * are selected, and moves text between a control and its variable in a WmlContext. Storing a
 * control's text runs the format check first; on refusal it falls back to the initial value, which
 * puts the variable and then VALUE through the same check. Option selection stands apart from that
 * path but shares the lookup that prefers WML attributes to HTML ones. The elements are only read;
 * what changes is the context and the form object.
 */
#include <algorithm>
#include <memory>
#include <new>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"

namespace velka {

namespace {

// Longest control text that is checked and stored; longer counts as empty.
constexpr int kMaxControlText = 1022;
// Longest mask a format expands to.
constexpr int kMaxMask = 1024;

const char16_t* WmlOrHtmlText(const MarkupElement& element, int wml_key, int html_key) {
    if (element.IsTextNode()) return nullptr;
    if (const char16_t* text = element.GetAttrText(wml_key, kNsWml, false, nullptr)) return text;
    return element.GetAttrText(html_key, kNsHtml, false, nullptr);
}

// One entry of an expanded format mask: a code letter, or 0 and a literal.
struct MaskEntry {
    char16_t code;
    char16_t literal;
};

bool IsFormatCode(char16_t c) {
    switch (c) {
    case 'A': case 'a': case 'N': case 'n': case 'X': case 'x': case 'M': case 'm': return true;
    default: return false;
    }
}

// Only ASCII letters and digits are told apart, so 'A' takes "B" and "-" but neither "b" nor "7",
// and 'n' takes "7" and "-" but no ASCII letter. M and m reach the default and take anything.
bool MatchesCode(char16_t code, char16_t c) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    switch (code) {
    case 'A': return !lower && !IsAsciiDigit(c);
    case 'a': return !upper && !IsAsciiDigit(c);
    case 'N': return IsAsciiDigit(c);
    case 'n': return !lower && !upper;
    case 'X': return !lower;
    case 'x': return !upper;
    default: return true;
    }
}

bool IsFalse(const char16_t* text) {
    static const char16_t kFalse[] = u"false";
    if (!text) return false;
    int i = 0;
    for (; kFalse[i]; ++i)
        if (UpperAscii(text[i]) != UpperAscii(kFalse[i])) return false;
    // Refuses a longer text such as "falsehood", whose first five letters match.
    return text[i] == 0;
}

}  // namespace

const char16_t* MarkupElement::GetWmlName() const { return WmlOrHtmlText(*this, kWmlAttrName, kAttrName); }

const char16_t* MarkupElement::GetWmlValue() const { return WmlOrHtmlText(*this, kWmlAttrValue, kAttrValue); }

int MarkupElement::CheckWmlFormat(const char16_t* text) const {
    const int length = TerminatedLength(text);
    const char16_t* format = GetAttrText(kWmlAttrFormat, kNsWml, false, nullptr);
    // Without a FORMAT only an empty text can fail, and only when EMPTYOK says "false"; a missing
    // EMPTYOK accepts it.
    if (!format) return length == 0 && IsFalse(GetAttrText(kWmlAttrEmptyok, kNsWml, false, nullptr)) ? 0 : 1;
    const int size = std::min(GetInputSize() > 0 ? GetInputSize() : kMaxMask, kMaxMask);
    std::unique_ptr<MaskEntry[]> mask(new (std::nothrow) MaskEntry[size]);
    if (!mask) return 1;
    int entries = 0;
    int required = 0;
    for (int i = 0; format[i] && entries < size; ++i) {
        const char16_t c = format[i];
        if (c == '\\' && format[i + 1]) {
            mask[entries++] = {0, format[++i]};
        } else if ((IsAsciiDigit(c) || c == '*') && IsFormatCode(format[i + 1])) {
            const char16_t code = format[++i];
            // '*' fills the rest of the mask, a digit adds up to that many entries. "3N" makes
            // three entries but raises required by one, so with a SIZE above 3 "12" passes and
            // "1234" fails.
            const int count = c == '*' ? size - entries : c - '0';
            for (int n = 0; n < count && entries < size; ++n) mask[entries++] = {code, 0};
            if (c != '*') ++required;
        } else if (IsFormatCode(c)) {
            mask[entries++] = {c, 0};
            ++required;
        } else {
            // An unknown character voids the whole format and accepts the text; a final backslash
            // or a digit with no code letter after it ends here too.
            return 1;
        }
    }
    for (int i = 0;; ++i) {
        // Must precede the read of mask[i], since i can reach the number of entries. Text running
        // past the mask passes only when the mask was filled to its size.
        if (i == entries) return i == length || entries == size ? 1 : 0;
        if (i == length) return length >= required ? 1 : 0;
        const MaskEntry& entry = mask[i];
        if (entry.code ? !MatchesCode(entry.code, text[i]) : text[i] != entry.literal) return 0;
    }
}

bool MarkupElement::IsWmlOptionSelected(int position) const {
    if (!IsHtmlType(kTagOption)) return false;
    const MarkupElement* select = ParentElement();
    while (select && !select->IsHtmlType(kTagSelect)) select = select->ParentElement();
    if (!select) return false;
    // The SELECT's HTML VALUE lists selected indexes; only its WML VALUE
    // names option values.
    if (const char16_t* value = select->GetAttrText(kWmlAttrValue, kNsWml, false, nullptr)) {
        const char16_t* own = GetWmlValue();
        const int own_length = TerminatedLength(own);
        for (const char16_t* item = value;;) {
            const char16_t* end = item;
            while (*end && *end != ';') ++end;
            // Whole items are compared: "a" does not match the list "ab;c".
            if (own && end - item == own_length && std::equal(item, end, own)) return true;
            if (!*end) return false;
            item = end + 1;
        }
    }
    const char16_t* positions = select->GetAttrText(kWmlAttrIvalue, kNsWml, false, nullptr);
    for (const char16_t* p = positions; p && *p;) {
        int number = 0;
        const char16_t* start = p;
        for (; IsAsciiDigit(*p); ++p) number = number * 10 + (*p - '0');
        if (p == start || number <= 0 || (*p && *p != ';')) break;
        // Stopping at the first number not below position relies on an ascending list: with "2;5",
        // position 3 passes over 2 and is refused at 5.
        if (number >= position) return number == position;
        if (*p == ';') ++p;
    }
    // Reached when IVALUE is missing, malformed or used up; only position 0 then counts as
    // selected.
    return position == 0;
}

const char16_t* MarkupElement::GetWmlInitialValue(const WmlContext* context) const {
    const char16_t* name = GetWmlName();
    const char16_t* variable = context && name ? context->FindVariable(name, -1) : nullptr;
    if (variable && CheckWmlFormat(variable)) return variable;
    const char16_t* value = GetWmlValue();
    return value && CheckWmlFormat(value) ? value : nullptr;
}

int MarkupElement::StoreWmlControlValue(FormFieldObject* widget, WmlContext* context) const {
    if (!widget || !context) return 1;
    char16_t text[kMaxControlText + 1] = {};
    const int length = widget->GetValueText(nullptr, false);
    // 1022 characters and the terminator fill the buffer exactly. For a longer text the zeroed
    // buffer stays empty, and that empty text is what gets checked and stored.
    if (length > 0 && length <= kMaxControlText) widget->GetValueText(text, false);
    if (CheckWmlFormat(text)) {
        const char16_t* name = GetWmlName();
        if (name) context->SetVariable(name, text);
        return 1;
    }
    context->SetFlags(WmlContext::kInvalidInputFlag);
    // The variable is untouched on this path, so its earlier value can be the one put back.
    const char16_t* initial = GetWmlInitialValue(context);
    (void)widget->SetValueText(initial ? initial : u"");
    return 0;
}

}  // namespace velka
