#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// The global functions (native routines) and their installation on a
// global object (each DontEnum).
[[nodiscard]] int GlobalEval(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int GlobalParseInt(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int GlobalParseFloat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int GlobalIsNaN(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int GlobalIsFinite(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int GlobalEscape(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int GlobalUnescape(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// Magic selects the form: the whole URI or a component.
inline constexpr int kMagicWholeUri = 0;
inline constexpr int kMagicUriComponent = 1;
[[nodiscard]] int GlobalEncodeUri(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int GlobalDecodeUri(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

void InstallGlobalFunctions(ScriptObject* global);

}  // namespace velka
