#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

int ObjectPrototypeToString(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ObjectPrototypeToLocaleString(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ObjectPrototypeValueOf(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// hasOwnProperty and propertyIsEnumerable.
inline constexpr int kMagicHasOwnProperty = 0;
inline constexpr int kMagicPropertyIsEnumerable = 1;
int ObjectPrototypeHasProperty(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ObjectPrototypeIsPrototypeOf(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// Object(value) and new Object(value) give the same results.
int ObjectConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

// The Object prototype's methods and the Object constructor of the realm.
void InstallObjectLibrary(ScriptGlobalObject* global);

}  // namespace velka
