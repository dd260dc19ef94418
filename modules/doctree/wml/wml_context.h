#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"

namespace velka {

class FormFieldObject;
class MarkupElement;
class SelectFieldObject;
class WmlVariable;

// The WML state of one document holder: the variables that live from card
// to card and deck to deck, and the values of the task being carried out.
//
// Main thread only.
class WmlContext : public MessageTarget {
public:
    // Flags word.
    static constexpr std::uint32_t kDollarPendingFlag = 0x200;

    // Substitution buffers of the variable updates from form controls.
    static constexpr int kControlBufferUnits = 2048;

    WmlContext() = default;
    ~WmlContext() override;
    WmlContext(const WmlContext&) = delete;
    WmlContext& operator=(const WmlContext&) = delete;

    std::uint32_t Flags() const { return flags_; }

    // The value of the variable of that name (length -1: up to its end),
    // looking at the pending values first; null when none is set.
    const char16_t* FindVariable(const char16_t* name, int length) const;
    // Sets the variable's value, appending a new variable when none has the
    // name; the record, or null for a null name or when out of memory.
    WmlVariable* SetVariable(const char16_t* name, const char16_t* value);
    // Appends a value of the task being carried out; null when out of
    // memory.
    WmlVariable* AddPendingValue(const char16_t* name, const char16_t* value);

    // Copies a text into the destination with every variable reference
    // ("$name", "$(name)", "$(name:conversion)") replaced by the variable's
    // value, "$$" by "$"; references without conversion are URL-escaped
    // when escape_by_default. At most capacity - 1 characters and a
    // terminator are written; answers their number. A "$" that ends the
    // text continues into the next call's text.
    int SubstituteVariables(const char16_t* source, int length, char16_t* destination, int capacity,
                            bool escape_by_default);

    // The variable of a text or password INPUT takes the widget's text,
    // substituted; 0, or -2 when out of memory.
    [[nodiscard]] int ProcessInputElement(MarkupElement* input, FormFieldObject* widget);
    // The variables of a SELECT (NAME and INAME) take the selected options'
    // values and positions; with initialising, VALUE and IVALUE first.
    // 0, or -2 when out of memory.
    [[nodiscard]] int ProcessSelectElement(MarkupElement* select, SelectFieldObject* widget, bool initialising);

private:
    WmlVariable* FindRecord(const ListHead& list, const char16_t* name, int length) const;

    ListHead variables_;
    ListHead pending_values_;
    std::uint32_t flags_ = 0;
};

}  // namespace velka
