/*
 * Stores the name and value of a WML variable as copies and compares names, so callers may pass
 * pieces of a longer text that have no terminator.
 */
#include "doctree/wml/wml_variable.h"

#include "core/status.h"

namespace velka {

namespace {

int SetCopy(UniString& out, const char16_t* text, int length) {
    if (!text || length <= 0) return out.SetTextN(u"", 0);
    return out.SetTextN(text, length);
}

}  // namespace

int WmlVariable::SetName(const char16_t* text, int length) { return SetCopy(name_, text, length); }

int WmlVariable::SetValue(const char16_t* text, int length) { return SetCopy(value_, text, length); }

int WmlVariable::CopyFrom(const WmlVariable& other) {
    // The name is copied first; if the value then fails, the new name stands beside the old value.
    if (SetName(other.Name(), other.NameLength()) < 0 || SetValue(other.Value(), other.ValueLength()) < 0)
        return kStatusOutOfMemory;
    return kStatusOk;
}

bool WmlVariable::HasName(const char16_t* name, int length) const {
    const char16_t* own = Name();
    // Equal lengths keep the loop inside both texts. The comparison is exact, so "Ab" and "ab" are
    // two names.
    if (!own || !name || NameLength() != length) return false;
    for (int i = 0; i < length; ++i)
        if (own[i] != name[i]) return false;
    return true;
}

}  // namespace velka
