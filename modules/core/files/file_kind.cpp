/*
 * Expands the kind list into texts in the same order as the enum, so a kind's number directly
 * indexes its text.
 */
#include "core/files/file_kind.h"

namespace velka {

namespace {
constexpr const char16_t* kFileKindTexts[] = {
#define VELKA_FILE_KIND_TEXT(name, text) text,
    VELKA_FILE_KINDS(VELKA_FILE_KIND_TEXT)
#undef VELKA_FILE_KIND_TEXT
};
static_assert(sizeof kFileKindTexts / sizeof kFileKindTexts[0] == 27);
}  // namespace

const char16_t* GetFileKindText(int kind) {
    return kind >= 0 && kind < kFileKindCount ? kFileKindTexts[kind] : u"";
}

}  // namespace velka
