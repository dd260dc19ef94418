/*
 * Fills the engine state's slots with the vocabulary and reads them back by slot or by code.
 * InternPredefinedNames needs a ready name table and must run before either getter is of use.
 */
#include "ecmascript/values/predefined_names.h"

#include <iterator>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"

namespace velka {

namespace {

struct PredefinedNameEntry {
    const char* text;
    bool reserved;
};

#define VELKA_PREDEFINED_NAME_ENTRY(id, text) {text, false},
#define VELKA_RESERVED_WORD_ENTRY(id, text) {text, true},
// The null row stands for slot 0, so a row's index equals its enum value.
constexpr PredefinedNameEntry kPredefinedNameEntries[] = {
    {nullptr, false},
    VELKA_PREDEFINED_NAMES(VELKA_PREDEFINED_NAME_ENTRY, VELKA_PREDEFINED_NAME_ENTRY,
                           VELKA_RESERVED_WORD_ENTRY)};
#undef VELKA_PREDEFINED_NAME_ENTRY
#undef VELKA_RESERVED_WORD_ENTRY

static_assert(std::size(kPredefinedNameEntries) == kPredefinedNameSlots);

}  // namespace

void InternPredefinedNames() {
    InternedName** slots = EngineState().predefined_names;
    // Starts at 1 because slot 0 has no text to intern.
    for (int slot = 1; slot < kPredefinedNameSlots; ++slot) {
        slots[slot] = InternAsciiName(kPredefinedNameEntries[slot].text);
        if (kPredefinedNameEntries[slot].reserved) SetCellTag(slots[slot], kNameTagReserved);
    }
}

InternedName* Predefined(PredefinedName slot) {
    return EngineState().predefined_names[static_cast<int>(slot)];
}

// The code is not range-checked; 1001 reads slot 1, "Array".
InternedName* PredefinedByCode(int code) {
    return EngineState().predefined_names[code - kPredefinedNameCodeBase];
}

}  // namespace velka
