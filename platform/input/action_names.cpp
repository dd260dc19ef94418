#include "platform/input/action_names.h"

#include "core/utilities/csv_fields.h"

namespace velka {

namespace {

constexpr const char* kActionNames[] = {
#define VELKA_ACTION_NAME(number, id, name) name,
    VELKA_USER_ACTIONS(VELKA_ACTION_NAME)
#undef VELKA_ACTION_NAME
};
static_assert(sizeof(kActionNames) / sizeof(kActionNames[0]) == kActionCount);

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The names are ASCII, so folding ASCII letters is all the case a match needs.
bool EqualsName(const char16_t* text, const char* name) {
    for (; *text && *name; ++text, ++name)
        if (FoldAscii(*text) != FoldAscii(static_cast<char16_t>(*name))) return false;
    return !*text && !*name;
}

}  // namespace

int ActionNumberByName(const char16_t* text) {
    if (!text) return 0;
    SkipWhiteSpace(text);
    for (int i = 0; i < kActionCount; ++i)
        if (EqualsName(text, kActionNames[i])) return i + 1;
    return 0;
}

const char* ActionName(int number) {
    return number >= 1 && number <= kActionCount ? kActionNames[number - 1] : nullptr;
}

}  // namespace velka
