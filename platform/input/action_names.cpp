#include "platform/input/action_names.h"

#include "core/text/ascii.h"
#include "core/utilities/csv_fields.h"

namespace velka {

namespace {

constexpr const char* kActionNames[] = {
#define VELKA_ACTION_NAME(number, id, name) name,
    VELKA_USER_ACTIONS(VELKA_ACTION_NAME)
#undef VELKA_ACTION_NAME
};
static_assert(sizeof(kActionNames) / sizeof(kActionNames[0]) == kActionCount);

}  // namespace

int ActionNumberByName(const char16_t* text) {
    if (!text) return 0;
    SkipWhiteSpace(text);
    // The names are ASCII, so folding ASCII letters is all the case a match
    // needs.
    for (int i = 0; i < kActionCount; ++i)
        if (EqualIgnoringAsciiCase(text, kActionNames[i])) return i + 1;
    return 0;
}

const char* ActionName(int number) {
    return number >= 1 && number <= kActionCount ? kActionNames[number - 1] : nullptr;
}

}  // namespace velka
