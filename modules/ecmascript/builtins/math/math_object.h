#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// The native routines of the Math object (magic: the operation of
// math_functions.h; for MathMinMax one of these).
inline constexpr int kMagicMax = 0;
inline constexpr int kMagicMin = 1;

[[nodiscard]] int MathUnary(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int MathTwoArgs(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int MathMinMax(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int MathRandom(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// A new Math object (class Math) of the realm: its constants (ReadOnly,
// DontEnum, DontDelete) and functions (DontEnum). Out of memory throws -2.
ScriptObject* NewMathObject(ScriptObject* global, ScriptObject* object_prototype);

}  // namespace velka
