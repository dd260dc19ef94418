/*
 * Carries the contents of INPUT and SELECT controls into WML variables. For a text field, the
 * widget's text is substituted, written back to the widget and stored under the field's name. For
 * a SELECT, attribute values may set the variables first, and the selection then fills those still
 * open, as lists joined by ";". Both paths end in SetVariable and work in buffers of
 * kControlBufferUnits. Controls that do not apply are passed over with kStatusOk, so an error
 * status here means out of memory.
 */
#include <cstdio>
#include <memory>
#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"

namespace velka {

namespace {

// The input type code of a WML number field.
constexpr int kInputWmlNumber = 12;

using Buffer = std::unique_ptr<char16_t[]>;

// The units are not initialised, so a buffer must be written before it is read as text.
Buffer MakeBuffer(int units) { return Buffer(new (std::nothrow) char16_t[units]); }

const char16_t* WmlText(const MarkupElement& element, int key) {
    return element.GetAttrText(key, kNsWml, false, nullptr);
}

// Appends a text and a ";" before it when the list is not empty; false
// when it does not fit.
bool AppendItem(char16_t* list, int& length, int capacity, const char16_t* item) {
    const int item_length = TerminatedLength(item);
    // Using >= keeps one unit for the terminator: with length 3, an item of 2 and capacity 6, the
    // sum 3 + 1 + 2 is refused. The list is unchanged on refusal.
    if (length + (length ? 1 : 0) + item_length >= capacity) return false;
    if (length) list[length++] = ';';
    for (int i = 0; i < item_length; ++i) list[length++] = item[i];
    list[length] = 0;
    return true;
}

}  // namespace

int WmlContext::ProcessInputElement(MarkupElement* input, FormFieldObject* widget) {
    if (!input || !widget || !input->IsHtmlType(kTagInput)) return kStatusOk;
    const int type = static_cast<int>(input->GetAttr(kAttrType, kValueNumber, kInputText, input->NamespaceIndex()));
    if (type != kInputText && type != kInputPassword && type != kInputWmlNumber) return kStatusOk;
    const char16_t* name = input->GetWmlName();
    if (!name) return kStatusOk;
    // The call without a buffer asks for the length alone. An empty text, or one longer than 2048,
    // leaves both the variable and the widget as they were.
    const int length = widget->GetValueText(nullptr, false);
    if (length <= 0 || length > kControlBufferUnits) return kStatusOk;
    // The name may live in a scratch buffer that the widget or the
    // substitution reuses: keep a copy.
    WmlVariable name_copy;
    // The extra unit holds the terminator of a text of the full 2048 units.
    Buffer text = MakeBuffer(kControlBufferUnits + 1);
    Buffer substituted = MakeBuffer(kControlBufferUnits);
    if (!text || !substituted || name_copy.SetName(name, TerminatedLength(name)) < 0) return kStatusOutOfMemory;
    widget->GetValueText(text.get(), false);
    text[length] = 0;
    SubstituteVariables(text.get(), length, substituted.get(), kControlBufferUnits, false);
    // The widget is updated before the variable, so it shows the substituted text even if storing
    // the variable then fails.
    if (widget->SetValueText(substituted.get()) < 0) return kStatusOutOfMemory;
    return SetVariable(name_copy.Name(), substituted.get()) ? kStatusOk : kStatusOutOfMemory;
}

int WmlContext::ProcessSelectElement(MarkupElement* select, SelectFieldObject* widget, bool initialising) {
    if (!select || !select->IsHtmlType(kTagSelect)) return kStatusOk;
    WmlVariable name;
    WmlVariable iname;
    const char16_t* name_text = select->GetWmlName();
    const char16_t* iname_text = WmlText(*select, kWmlAttrIname);
    if ((name_text && name.SetName(name_text, TerminatedLength(name_text)) < 0) ||
        (iname_text && iname.SetName(iname_text, TerminatedLength(iname_text)) < 0))
        return kStatusOutOfMemory;
    // These flags mark the variables that still need a value from the selection. A name set from
    // IVALUE or VALUE is cleared here, so the widget's state cannot overwrite it.
    bool name_left = name_text != nullptr;
    bool iname_left = iname_text != nullptr;
    if (initialising) {
        const char16_t* ivalue = WmlText(*select, kWmlAttrIvalue);
        if (iname_left && ivalue) {
            if (!SetVariable(iname.Name(), ivalue)) return kStatusOutOfMemory;
            iname_left = false;
        }
        // The HTML VALUE of a SELECT is its list of selected indexes.
        const char16_t* value = WmlText(*select, kWmlAttrValue);
        if (name_left && value) {
            if (!SetVariable(name.Name(), value)) return kStatusOutOfMemory;
            name_left = false;
        }
    }
    if (!widget || (!name_left && !iname_left)) return kStatusOk;

    Buffer indices = MakeBuffer(kControlBufferUnits);
    Buffer values = MakeBuffer(kControlBufferUnits);
    Buffer substituted = MakeBuffer(kControlBufferUnits);
    if (!indices || !values || !substituted) return kStatusOutOfMemory;
    int indices_length = 0;
    int values_length = 0;
    // With no option selected nothing is appended, and these terminators make the stored values
    // empty texts.
    indices[0] = values[0] = 0;
    // Adds one option by its index from 0. Positions are stored from 1, so selecting options 0 and
    // 2 with the values "a" and "c" gives "1;3" and "a;c". An option without a value still adds
    // its position, and an item that does not fit is left out.
    auto take = [&](int index) {
        const MarkupElement* option = select->GetOptionByIndex(index);
        if (!option) return;
        char number[16];
        std::snprintf(number, sizeof number, "%d", index + 1);
        char16_t wide[16];
        int i = 0;
        for (; number[i]; ++i) wide[i] = static_cast<unsigned char>(number[i]);
        wide[i] = 0;
        AppendItem(indices.get(), indices_length, kControlBufferUnits, wide);
        if (const char16_t* value = option->GetWmlValue()) AppendItem(values.get(), values_length, kControlBufferUnits, value);
    };
    if (select->IsMultipleSelect()) {
        for (int index = 0; select->GetOptionByIndex(index); ++index)
            if (widget->IsSelected(index)) take(index);
    } else {
        char16_t text[16] = {};
        // A single SELECT gives its selected index as decimal text. The limit leaves room for the
        // terminator in 16 units. A longer text, or one that does not start with a digit, leaves
        // the index at 0, so the first option is taken.
        if (widget->GetValueText(nullptr, false) < 16) widget->GetValueText(text, false);
        int index = 0;
        for (int i = 0; IsAsciiDigit(text[i]); ++i) index = index * 10 + (text[i] - '0');
        take(index);
    }
    if (iname_left && !SetVariable(iname.Name(), indices.get())) return kStatusOutOfMemory;
    if (name_left) {
        // Option values may hold variable references and are substituted without default URL
        // escaping. The positions are only digits and ";" and are stored directly.
        SubstituteVariables(values.get(), values_length, substituted.get(), kControlBufferUnits, false);
        if (!SetVariable(name.Name(), substituted.get())) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

}  // namespace velka
