#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

int StringCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int StringConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int StringFromCharCode(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// toString and valueOf.
int StringPrototypeToString(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// charAt (magic 0) and charCodeAt (magic 1).
int StringCharAt(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int StringConcat(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// indexOf (magic 1) and lastIndexOf (magic 0).
int StringIndexOf(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int StringLocaleCompare(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int StringSlice(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// substring (magic 0) and substr (magic 1).
int StringSubstring(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int StringSplit(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// Lower case (magic 0) and upper case (magic 1).
int StringCase(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// The HTML wrappers: magic 0 to 8 without attribute, 15 to 18 with one.
int StringHtml(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

// The String prototype's methods and the String constructor of the realm.
void InstallStringLibrary(ScriptGlobalObject* global);

}  // namespace velka
