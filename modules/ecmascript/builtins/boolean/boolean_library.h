#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// toString and valueOf of Boolean objects.
inline constexpr int kMagicBooleanToString = 0;
inline constexpr int kMagicBooleanValueOf = 1;
[[nodiscard]] int BooleanPrototypeMethod(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int BooleanCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int BooleanConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The Boolean prototype's methods and the Boolean constructor of the realm.
void InstallBooleanLibrary(ScriptGlobalObject* global);

}  // namespace velka
