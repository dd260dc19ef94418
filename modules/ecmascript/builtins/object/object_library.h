#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

[[nodiscard]] int ObjectPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ObjectPrototypeToLocaleString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int ObjectPrototypeValueOf(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// hasOwnProperty and propertyIsEnumerable.
inline constexpr int kMagicHasOwnProperty = 0;
inline constexpr int kMagicPropertyIsEnumerable = 1;
[[nodiscard]] int ObjectPrototypeHasProperty(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ObjectPrototypeIsPrototypeOf(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// Object(value) and new Object(value) give the same results.
[[nodiscard]] int ObjectConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The Object prototype's methods and the Object constructor of the realm.
void InstallObjectLibrary(ScriptGlobalObject* global);

}  // namespace velka
