#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// toString (magic 0) and valueOf (magic 1) of Boolean objects.
int BooleanPrototypeMethod(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int BooleanCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int BooleanConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

// The Boolean prototype's methods and the Boolean constructor of the realm.
void InstallBooleanLibrary(ScriptGlobalObject* global);

}  // namespace velka
