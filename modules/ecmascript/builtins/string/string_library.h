#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

[[nodiscard]] int StringCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int StringConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int StringFromCharCode(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// toString and valueOf.
[[nodiscard]] int StringPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// The magic of the routines that serve more than one method.
inline constexpr int kMagicCharAt = 0;
inline constexpr int kMagicCharCodeAt = 1;
inline constexpr int kMagicLastIndexOf = 0;
inline constexpr int kMagicIndexOf = 1;
inline constexpr int kMagicSubstring = 0;
inline constexpr int kMagicSubstr = 1;
inline constexpr int kMagicLowerCase = 0;
inline constexpr int kMagicUpperCase = 1;
// The HTML wrappers: the tag index, without attribute from 0, with one from
// kMagicAnchor on.
enum StringHtmlMagic : int {
    kMagicBig,
    kMagicBlink,
    kMagicBold,
    kMagicFixed,
    kMagicItalics,
    kMagicSmall,
    kMagicStrike,
    kMagicSub,
    kMagicSup,
    kMagicAnchor = 15,
    kMagicFontcolor,
    kMagicFontsize,
    kMagicLink,
};

// charAt and charCodeAt.
[[nodiscard]] int StringCharAt(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int StringConcat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// indexOf and lastIndexOf.
[[nodiscard]] int StringIndexOf(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int StringLocaleCompare(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int StringSlice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// substring and substr.
[[nodiscard]] int StringSubstring(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int StringSplit(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// Lower case and upper case.
[[nodiscard]] int StringCase(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int StringHtml(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The String prototype's methods and the String constructor of the realm.
void InstallStringLibrary(ScriptGlobalObject* global);

}  // namespace velka
