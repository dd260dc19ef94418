#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// The global functions (native routines) and their installation on a
// global object (each DontEnum).
int GlobalEval(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalParseInt(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalParseFloat(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalIsNaN(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalIsFinite(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalEscape(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalUnescape(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// Magic selects the form: the whole URI or a component.
inline constexpr int kMagicWholeUri = 0;
inline constexpr int kMagicUriComponent = 1;
int GlobalEncodeUri(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int GlobalDecodeUri(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

void InstallGlobalFunctions(ScriptObject* global);

}  // namespace velka
