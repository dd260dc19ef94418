#pragma once

#include "core/containers/list_link.h"
#include "core/text/uni_string.h"

namespace velka {

// One WML variable: a name and a value, each an owned text. A value that
// was set is never null (an empty value is an empty text).
class WmlVariable : public ListLink {
public:
    WmlVariable() = default;

    // Copy length characters (a null text: an empty text); 0, or -2 with
    // the old text kept.
    [[nodiscard]] int SetName(const char16_t* text, int length);
    [[nodiscard]] int SetValue(const char16_t* text, int length);
    // The other variable's name and value; 0 or -2.
    [[nodiscard]] int CopyFrom(const WmlVariable& other);

    const char16_t* Name() const { return name_.Text(); }
    int NameLength() const { return name_.Length(); }
    const char16_t* Value() const { return value_.Text(); }
    int ValueLength() const { return value_.Length(); }
    // True when the name is exactly the given length characters.
    bool HasName(const char16_t* name, int length) const;

private:
    UniString name_;
    UniString value_;
};

}  // namespace velka
