/*
 * Builds a script function that handles VBScript elements by recognising a few plug-in detection
 * snippets as text. Each recogniser is made from an instruction table and a constant list by
 * BuildBuiltinFunction, and the rewriter's own list names their builders, so they become its inner
 * functions. At run time the rewriter tries them in turn; the first match carries out the
 * snippet's effect, and no match ends in a throw. RegisterVbScriptRewriter hooks in the installer,
 * which places the function on a global object, where wrapped elements call it by name.
 */
#include "dom/script/vbscript_rewriter.h"

#include <cstdint>
#include <iterator>

#include "dom/script/vbscript_source.h"
#include "ecmascript/embedding/builtin_function_builder.h"
#include "ecmascript/embedding/global_extension.h"
#include "ecmascript/embedding/property_attributes.h"

namespace velka {

namespace {

// The rewriter is precompiled: the instruction words below are the engine's
// code for this script (P1 to P6 stand for the six snippet patterns, which
// are the string constants of the recognisers):
//
//   function (S) {
//     var F = function (v) {            // FlashVersionAtLeast
//       var m, t, p, d, i;
//       return Boolean((m = navigator.mimeTypes) && (t = m["application/x-shockwave-flash"]) &&
//                      (p = t.enabledPlugin) && ((i = (d = p.description).indexOf(".")) != -1) &&
//                      parseInt(d.substring(i - 1)) >= v);
//     };
//     var r1 = function () {            // a variable set to the Flash test
//       var m = new RegExp(P1, "g").exec(S);
//       if (!m || m.length != 3) return false;
//       window[m[1]] = F(parseInt(m[2]));
//       return true;
//     };
//     var r2 = function () {            // the flashActX function
//       var m = new RegExp(P2, "g").exec(S);
//       if (!m) return false;
//       flashActX = function (flashVer) {
//         if (F(flashVer)) return new Object();
//         return undefined;
//       };
//       return true;
//     };
//     var r3 = function () {            // an FSCommand handler: nothing to do
//       return new RegExp(P3, "g").exec(S) != null;
//     };
//     var r4 = function () {            // the version loop
//       var m = new RegExp(P4, "g").exec(S);
//       if (!m || m.length != 3) return false;
//       plugin = false;
//       dcmaxversion = parseInt(m[1]);
//       dcminversion = parseInt(m[2]);
//       do {
//         plugin = F(dcmaxversion);
//         if (plugin) break;
//         dcmaxversion = dcmaxversion - 1;
//       } while (dcmaxversion >= dcminversion);
//       return true;
//     };
//     var r5 = function () {            // flash2Installed to flash7Installed
//       var m = new RegExp(P5, "g").exec(S);
//       if (!m) return false;
//       flash2Installed = F(2);  ...  flash7Installed = F(7);
//       return true;
//     };
//     var r6 = function () {            // RealPlayer
//       var m = new RegExp(P6, "g").exec(S);
//       if (!m) return false;
//       var n = navigator.plugins.length;
//       for (var i = 0; i < n; i++) {
//         var plugin = navigator.plugins[i];
//         if (plugin.name.indexOf("RealPlayer") != -1) ssit_RealPresent = 1;
//       }
//       return true;
//     };
//     if (r1()) return;  ...  if (r6()) return;
//     throw "VHVBS";
//   }
//
// Every pattern starts and ends with the markers of the wrapped text, so it
// matches only a whole element text. The names the recognisers assign are
// not declared in either function, so they land on the global object.
// Predefined names appear in the constant lists by their codes.

// FlashVersionAtLeast (v)
constexpr std::uint32_t kCodeFlashVersionAtLeast[] = {
    0x02000026, 0x0000003a, 0x02000040, 0x02000126, 0x00000038, 0x0000022f, 0x00000011, 0x00000125,
    0x00000011, 0x00000036, 0x00000801, 0x00000013, 0x00000124, 0x00000038, 0x00000319, 0x00000039,
    0x0000002d, 0x00000011, 0x00000225, 0x00000011, 0x00000036, 0x00000601, 0x00000013, 0x00000224,
    0x00000038, 0x0000042f, 0x00000011, 0x00000325, 0x00000011, 0x00000036, 0x00001101, 0x00000013,
    0x00000324, 0x00000038, 0x0000052f, 0x00000011, 0x00000425, 0x00000038, 0x00000011, 0x0000062f,
    0x0000003a, 0x00000014, 0x00000719, 0x01000142, 0x00000011, 0x00000525, 0xffffff1e, 0x00000061,
    0x00000011, 0x00000036, 0x00001401, 0x00000013, 0x02000826, 0x0000003a, 0x02000840, 0x00000424,
    0x00000038, 0x00000011, 0x0000092f, 0x0000003a, 0x00000014, 0x00000524, 0x00000035, 0x0000011e,
    0x0000004c, 0x01000142, 0x00000142, 0x00000135, 0x00000024, 0x00000135, 0x0000005d, 0x00000142,
    0x00000007,
};

// clang-format off
const BuiltinWord kConstantsFlashVersionAtLeast[] = {
    kBuiltinTemplate, 6, kNoArgumentsSlot,
    1002,  // "Boolean"
    kBuiltinName, "navigator",
    kBuiltinName, "mimeTypes",
    kBuiltinString, "application/x-shockwave-flash",
    kBuiltinName, "enabledPlugin",
    kBuiltinName, "description",
    1118,  // "indexOf"
    kBuiltinString, ".",
    1140,  // "parseInt"
    1189,  // "substring"
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildFlashVersionAtLeast() {
    // The code length follows its table through std::size, but the 10 is kept by hand: it counts
    // the constants, a pair such as kBuiltinName and "navigator" as one, without the
    // kBuiltinTemplate header and kBuiltinEnd. The 6 in that header agrees with the script's v, m,
    // t, p, d and i. Each && in the test guards the next step, so a missing MIME type, a disabled
    // plug-in or a description without a dot gives false instead of an exception.
    return BuildBuiltinFunction(
        nullptr, kTemplateSlotForm | kTemplateSharesStack, 1, kCodeFlashVersionAtLeast,
        static_cast<std::uint32_t>(std::size(kCodeFlashVersionAtLeast)), 10, kConstantsFlashVersionAtLeast);
}

// FlashVariableRecogniser:
constexpr std::uint32_t kCodeFlashVariableRecogniser[] = {
    0x02000026, 0x0000003a, 0x0000003f, 0x00000119, 0x00000219, 0x02000242, 0x00000011, 0x0000032f,
    0x0000003a, 0x00000014, 0x01000024, 0x01000142, 0x00000025, 0x00000024, 0x00000036, 0x00000103,
    0x00000b05, 0x00000024, 0x00000011, 0x00000b3d, 0x00000201, 0x00000065, 0x00000205, 0x00000038,
    0x0000042f, 0x0000031e, 0x00000061, 0x00000201, 0x0000001d, 0x00000007, 0x02000526, 0x00000038,
    0x00000024, 0x00000038, 0x0000011e, 0x0000002d, 0x00000039, 0x01000124, 0x0000003a, 0x0000003f,
    0x02000626, 0x0000003a, 0x02000640, 0x00000024, 0x00000038, 0x0000021e, 0x0000002d, 0x00000142,
    0x00000142, 0x0000002e, 0x0000011d, 0x00000007,
};

// clang-format off
const BuiltinWord kConstantsFlashVariableRecogniser[] = {
    kBuiltinTemplate, 1, kNoArgumentsSlot,
    1040,  // "RegExp"
    kBuiltinString,
        "VHVBS::BEGIN[\n\r][ \t\n\r]*on[ \t]+error[ \t]+resume[ \t]+next[ \t\n\r]*[\n\r]([a-zA-Z0-9_$]"
        "+)[ \t]*=[ \t]*\\([ \t]*IsObject[ \t]*\\([ \t]*CreateObject[ \t]*\\(\"ShockwaveFlash.Shock"
        "waveFlash.([0-9]+)\"[ \t]*\\)[ \t]*\\)[ \t]*\\)[ \t\n\r]*[\n\r]VHVBS::END",
    kBuiltinString, "g",
    1088,  // "exec"
    1127,  // "length"
    kBuiltinName, "window",
    1140,  // "parseInt"
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildFlashVariableRecogniser() {
    // P1 has two groups, the variable's name and the version digits; with the whole match that
    // makes the length of 3 the script asks for. The line foo =
    // (IsObject(CreateObject("ShockwaveFlash.ShockwaveFlash.6"))) gives m[1] = "foo" and m[2] =
    // "6", so window["foo"] becomes F(6). The only flag is "g", so letter case counts: "on error
    // resume next" matches, "On Error Resume Next" does not. The RegExp is made anew in each call,
    // so no lastIndex is carried over from an earlier text.
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm | kTemplateSharesStack, 0,
                                kCodeFlashVariableRecogniser,
                                static_cast<std::uint32_t>(std::size(kCodeFlashVariableRecogniser)), 7,
                                kConstantsFlashVariableRecogniser);
}

// InstalledFlashActX:
constexpr std::uint32_t kCodeInstalledFlashActX[] = {
    0x02000124, 0x0000003a, 0x0000003f, 0x00000024, 0x00000142, 0x00000036, 0x00000501,
    0x03000026, 0x0000003a, 0x0000003f, 0x02000042, 0x00000007, 0x03000126, 0x00000007,
};

// clang-format off
const BuiltinWord kConstantsInstalledFlashActX[] = {
    kBuiltinTemplate, 1, kNoArgumentsSlot,
    1035,  // "Object"
    1208,  // "undefined"
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildInstalledFlashActX() {
    // FlashActXRecogniser assigns this function to the global flashActX, so the page may call it
    // long after the rewriter has returned; F is still reached through the enclosing scope. It
    // answers an object or undefined, which a caller can test as a condition: if F finds version
    // 6, flashActX(5) gives an object and flashActX(7) gives undefined.
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm | kTemplateSharesStack, 1, kCodeInstalledFlashActX,
                                static_cast<std::uint32_t>(std::size(kCodeInstalledFlashActX)), 2,
                                kConstantsInstalledFlashActX);
}

// FlashActXRecogniser:
constexpr std::uint32_t kCodeFlashActXRecogniser[] = {
    0x02000026, 0x0000003a, 0x0000003f, 0x00000119, 0x00000219, 0x02000242, 0x00000011, 0x0000032f,
    0x0000003a, 0x00000014, 0x01000024, 0x01000142, 0x00000025, 0x00000024, 0x00000036, 0x00000203,
    0x0000001d, 0x00000007, 0x00000422, 0x02000529, 0x0000011d, 0x00000007,
};

// clang-format off
const BuiltinWord kConstantsFlashActXRecogniser[] = {
    kBuiltinTemplate, 1, kNoArgumentsSlot,
    1040,  // "RegExp"
    kBuiltinString,
        "VHVBS::BEGIN[\n\r][ \t\n\r]*Function[ \t]+flashActX\\(flashVer\\)[ \t\n\r]*[\n\r][ \t]*On[ \t]+"
        "Error[ \t]+Resume[ \t]+Next[ \t\n\r]*[\n\r][ \t\n\r]*[\n\r][ \t]*Dim[ \t]+FlashObj[ \t\n\r]*[\n\r]["
        " \t]*FlashObj[ \t]*=[ \t]*IsObject\\(CreateObject\\(\"ShockwaveFlash.ShockwaveFlash.\" "
        "& flashVer\\)\\)[ \t\n\r]*[\n\r][ \t]*flashActX[ \t]*=[ \t]*FlashObj[ \t\n\r]*[\n\r]End[ \t]+Fun"
        "ction[ \t\n\r]*[\n\r]VHVBS::END",
    kBuiltinString, "g",
    1088,  // "exec"
    kBuiltinFunction, BuildInstalledFlashActX,
    kBuiltinName, "flashActX",
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildFlashActXRecogniser() {
    // P2 has no groups, so a null match is the only thing to test: the version arrives later, as
    // flashVer, and no Flash test runs yet. Between "Next" and "Dim" the pattern wants two line
    // break characters, which one CR LF pair provides but a lone LF does not. This template and
    // the rewriter's are the two built without kTemplateSharesStack, and also the two whose
    // constants hold inner functions.
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm, 0, kCodeFlashActXRecogniser,
                                static_cast<std::uint32_t>(std::size(kCodeFlashActXRecogniser)), 6,
                                kConstantsFlashActXRecogniser);
}

// FsCommandRecogniser:
constexpr std::uint32_t kCodeFsCommandRecogniser[] = {
    0x02000026, 0x0000003a, 0x0000003f, 0x00000119, 0x00000219, 0x02000242, 0x00000011, 0x0000032f,
    0x0000003a, 0x00000014, 0x01000024, 0x01000142, 0x0000001c, 0x00000061, 0x00000007,
};

// clang-format off
const BuiltinWord kConstantsFsCommandRecogniser[] = {
    kBuiltinTemplate, 0, kNoArgumentsSlot,
    1040,  // "RegExp"
    kBuiltinString,
        "VHVBS::BEGIN[\n\r][ \t\n\r]*(?:<!--)?[ \t\n\r]*[\n\r]\\/\\/.*[\r\n]+[ \t\n\r]*[\n\r]Sub[ \t]+eas_FSC"
        "ommand\\(ByVal[ \t]+command,[ \t]+ByVal[ \t]+args\\)[ \t\n\r]*[\n\r][ \t]*call[ \t]+eas_DoFS"
        "Command\\(command,[ \t]+args\\)[ \t\n\r]*[\n\r]end[ \t]+sub[ \t\n\r]*[\n\r][ \t\n\r]*[\n\r]\\/\\/.*[\r"
        "\n]+[ \t\n\r]*[\n\r]VHVBS::END",
    kBuiltinString, "g",
    1088,  // "exec"
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildFsCommandRecogniser() {
    // A match has no effect beyond its result: true ends the rewriter quietly, where its throw
    // would make the document show the NOSCRIPT content. The script keeps no match array, which
    // agrees with the 0 in the template header. The pattern demands a line starting with // both
    // before and after the Sub, and the names eas_FSCommand and eas_DoFSCommand are literal, so a
    // handler under another name is not recognised.
    return BuildBuiltinFunction(
        nullptr, kTemplateSlotForm | kTemplateSharesStack, 0, kCodeFsCommandRecogniser,
        static_cast<std::uint32_t>(std::size(kCodeFsCommandRecogniser)), 4, kConstantsFsCommandRecogniser);
}

// VersionLoopRecogniser:
constexpr std::uint32_t kCodeVersionLoopRecogniser[] = {
    0x02000026, 0x0000003a, 0x0000003f, 0x00000119, 0x00000219, 0x02000242, 0x00000011, 0x0000032f,
    0x0000003a, 0x00000014, 0x01000024, 0x01000142, 0x00000025, 0x00000024, 0x00000036, 0x00000103,
    0x00000b05, 0x00000024, 0x00000011, 0x00000b3d, 0x00000201, 0x00000065, 0x00000205, 0x00000038,
    0x0000042f, 0x0000031e, 0x00000061, 0x00000201, 0x0000001d, 0x00000007, 0x0000001d, 0x02000529,
    0x02000626, 0x0000003a, 0x02000640, 0x00000024, 0x00000038, 0x0000011e, 0x0000002d, 0x00000142,
    0x02000729, 0x02000626, 0x0000003a, 0x02000640, 0x00000024, 0x00000038, 0x0000021e, 0x0000002d,
    0x00000142, 0x02000829, 0x01000124, 0x0000003a, 0x0000003f, 0x02000726, 0x00000142, 0x02000529,
    0x02000526, 0x00000036, 0x00000101, 0x00000b05, 0x02000726, 0x00000035, 0x0000011e, 0x0000004c,
    0x02000729, 0x02000726, 0x00000135, 0x02000826, 0x00000135, 0x0000005d, 0x00001504, 0x0000011d,
    0x00000007,
};

// clang-format off
const BuiltinWord kConstantsVersionLoopRecogniser[] = {
    kBuiltinTemplate, 1, kNoArgumentsSlot,
    1040,  // "RegExp"
    kBuiltinString,
        "VHVBS::BEGIN[\n\r][ \t\n\r]*dcmaxversion[ \t]*=[ \t]*([0-9]+)[ \t\n\r]*[\n\r]dcminversion[ \t"
        "]*=[ \t]*([0-9]+)[ \t\n\r]*[\n\r]Do[ \t\n\r]*[\n\r][ \t]*On[ \t]+Error[ \t]+Resume[ \t]+Next[ \t"
        "\n\r]*[\n\r][ \t]*plugin[ \t]*=[ \t]*\\(IsObject\\(CreateObject\\(\"ShockwaveFlash.Shockwav"
        "eFlash.\"[ \t]*&[ \t]*dcmaxversion[ \t]*&[ \t]*\"\"\\)\\)\\)[ \t\n\r]*[\n\r][ \t]*If[ \t]+plugin["
        " \t]*=[ \t]*true[ \t]+Then[ \t]+Exit[ \t]+Do[ \t\n\r]*[\n\r][ \t]*dcmaxversion[ \t]*=[ \t]*dc"
        "maxversion[ \t]*-[ \t]*1[ \t\n\r]*[\n\r][ \t]*Loop[ \t]+While[ \t]+dcmaxversion[ \t]*>=[ \t]"
        "*dcminversion[ \t\n\r]*[\n\r][ \t\n\r]*[\n\r]VHVBS::END",
    kBuiltinString, "g",
    1088,  // "exec"
    1127,  // "length"
    kBuiltinName, "plugin",
    1140,  // "parseInt"
    kBuiltinName, "dcmaxversion",
    kBuiltinName, "dcminversion",
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildVersionLoopRecogniser() {
    // The loop counts down and stops at the first version F accepts, leaving it in dcmaxversion.
    // With limits 7 and 4 and Flash 5 present, F(7) and F(6) fail, F(5) succeeds, and plugin is
    // true with dcmaxversion 5. Without Flash it tries 7, 6, 5 and 4 and ends with plugin false
    // and dcmaxversion 3. The condition stands at the end, as in the snippet's Loop While, so F
    // runs once even when the first limit is below the second.
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm | kTemplateSharesStack, 0,
                                kCodeVersionLoopRecogniser,
                                static_cast<std::uint32_t>(std::size(kCodeVersionLoopRecogniser)), 9,
                                kConstantsVersionLoopRecogniser);
}

// FlashInstalledListRecogniser:
constexpr std::uint32_t kCodeFlashInstalledListRecogniser[] = {
    0x02000026, 0x0000003a, 0x0000003f, 0x00000119, 0x00000219, 0x02000242, 0x00000011, 0x0000032f,
    0x0000003a, 0x00000014, 0x01000024, 0x01000142, 0x00000025, 0x00000024, 0x00000036, 0x00000203,
    0x0000001d, 0x00000007, 0x01000124, 0x0000003a, 0x0000003f, 0x0000021e, 0x00000142, 0x02000429,
    0x01000124, 0x0000003a, 0x0000003f, 0x0000031e, 0x00000142, 0x02000529, 0x01000124, 0x0000003a,
    0x0000003f, 0x0000041e, 0x00000142, 0x02000629, 0x01000124, 0x0000003a, 0x0000003f, 0x0000051e,
    0x00000142, 0x02000729, 0x01000124, 0x0000003a, 0x0000003f, 0x0000061e, 0x00000142, 0x02000829,
    0x01000124, 0x0000003a, 0x0000003f, 0x0000071e, 0x00000142, 0x02000929, 0x0000011d, 0x00000007,
};

// clang-format off
const BuiltinWord kConstantsFlashInstalledListRecogniser[] = {
    kBuiltinTemplate, 1, kNoArgumentsSlot,
    1040,  // "RegExp"
    kBuiltinString,
        "VHVBS::BEGIN[\n\r][ \t\n\r]*on[ \t]*error[ \t]*resume[ \t]*next[ \t\n\r]*[\n\r]flash2Installe"
        "d[ \t]*=[ \t]*\\(IsObject\\(CreateObject\\(\"ShockwaveFlash.ShockwaveFlash.2\"\\)\\)\\)[ \t"
        "\n\r]*[\n\r]flash3Installed[ \t]*=[ \t]*\\(IsObject\\(CreateObject\\(\"ShockwaveFlash.Shoc"
        "kwaveFlash.3\"\\)\\)\\)[ \t\n\r]*[\n\r]flash4Installed[ \t]*=[ \t]*\\(IsObject\\(CreateObject"
        "\\(\"ShockwaveFlash.ShockwaveFlash.4\"\\)\\)\\)[ \t\n\r]*[\n\r]flash5Installed[ \t]*=[ \t]*\\("
        "IsObject\\(CreateObject\\(\"ShockwaveFlash.ShockwaveFlash.5\"\\)\\)\\)[ \t\n\r]*[\n\r]flash6"
        "Installed[ \t]*=[ \t]*\\(IsObject\\(CreateObject\\(\"ShockwaveFlash.ShockwaveFlash.6\"\\"
        ")\\)\\)[ \t\n\r]*[\n\r]flash7Installed[ \t]*=[ \t]*\\(IsObject\\(CreateObject\\(\"ShockwaveFl"
        "ash.ShockwaveFlash.7\"\\)\\)\\)[ \t\n\r]*[\n\r][ \t\n\r]*[\n\r]VHVBS::END",
    kBuiltinString, "g",
    1088,  // "exec"
    kBuiltinName, "flash2Installed",
    kBuiltinName, "flash3Installed",
    kBuiltinName, "flash4Installed",
    kBuiltinName, "flash5Installed",
    kBuiltinName, "flash6Installed",
    kBuiltinName, "flash7Installed",
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildFlashInstalledListRecogniser() {
    // The versions are written out in both pattern and script, so the snippet must list
    // flash2Installed to flash7Installed in that order with none left out. F asks for "at least":
    // with Flash 5 the names for 2 to 5 become true and those for 6 and 7 false. The 10 counts
    // four constants for the match and the six names; one more version would need a name, a longer
    // pattern and new code words.
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm | kTemplateSharesStack, 0,
                                kCodeFlashInstalledListRecogniser,
                                static_cast<std::uint32_t>(std::size(kCodeFlashInstalledListRecogniser)), 10,
                                kConstantsFlashInstalledListRecogniser);
}

// RealPlayerRecogniser:
constexpr std::uint32_t kCodeRealPlayerRecogniser[] = {
    0x02000026, 0x0000003a, 0x0000003f, 0x00000119, 0x00000219, 0x02000242, 0x00000011, 0x0000032f,
    0x0000003a, 0x00000014, 0x01000024, 0x01000142, 0x00000025, 0x00000024, 0x00000036, 0x00000203,
    0x0000001d, 0x00000007, 0x02000426, 0x00000038, 0x0000052f, 0x00000011, 0x00000b3d, 0x00000201,
    0x00000065, 0x00000205, 0x00000038, 0x0000062f, 0x00000125, 0x0000001e, 0x00000225, 0x00001b05,
    0x02000426, 0x00000038, 0x0000052f, 0x00000038, 0x00000224, 0x00000039, 0x0000002d, 0x00000325,
    0x00000324, 0x00000038, 0x0000072f, 0x00000038, 0x00000011, 0x0000082f, 0x0000003a, 0x00000014,
    0x00000919, 0x01000142, 0xffffff1e, 0x00000061, 0x00000201, 0x0000011e, 0x02000a29, 0x00000224,
    0x00000035, 0x0000014a, 0x00000225, 0x00000224, 0x00000135, 0x00000124, 0x00000135, 0x0000005a,
    0x00002104, 0x0000011d, 0x00000007,
};

// clang-format off
const BuiltinWord kConstantsRealPlayerRecogniser[] = {
    kBuiltinTemplate, 4, kNoArgumentsSlot,
    1040,  // "RegExp"
    kBuiltinString,
        "VHVBS::BEGIN[\n\r][ \t\n\r]*[ \t]*on[ \t]*error[ \t]*resume[ \t]*next[ \t\n\r]*[\n\r][ \t]*ssit"
        "_RealPlayerG2[ \t]*=[ \t]*\\(NOT[ \t]*IsNull\\(CreateObject\\(\"rmocx.RealPlayer G2 Con"
        "trol\"\\)\\)\\)[ \t\n\r]*[\n\r][ \t]*ssit_RealPlayer5[ \t]*=[ \t]*\\(NOT[ \t]*IsNull\\(CreateOb"
        "ject\\(\"RealPlayer.RealPlayer\\(tm\\) ActiveX Control \\(32-bit\\)\"\\)\\)\\)[ \t\n\r]*[\n\r]["
        " \t]*ssit_RealPlayer4[ \t]*=[ \t]*\\(NOT[ \t]*IsNull\\(CreateObject\\(\"RealVideo.RealVi"
        "deo\\(tm\\) ActiveX Control \\(32-bit\\)\"\\)\\)\\)[ \t\n\r]*[\n\r][ \t\n\r]*[\n\r]VHVBS::END",
    kBuiltinString, "g",
    1088,  // "exec"
    kBuiltinName, "navigator",
    kBuiltinName, "plugins",
    1127,  // "length"
    1136,  // "name"
    1118,  // "indexOf"
    kBuiltinString, "RealPlayer",
    kBuiltinName, "ssit_RealPresent",
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildRealPlayerRecogniser() {
    // In place of the snippet's CreateObject calls the script searches navigator.plugins: a
    // plug-in whose name contains "RealPlayer", in that letter case, sets ssit_RealPresent to 1.
    // With no hit the variable is left as the page had it, not set to 0. The script declares
    // plugin with var, so it is local here, unlike the global plugin that the version loop
    // assigns. The 4 in the template header agrees with m, n, i and plugin.
    return BuildBuiltinFunction(
        nullptr, kTemplateSlotForm | kTemplateSharesStack, 0, kCodeRealPlayerRecogniser,
        static_cast<std::uint32_t>(std::size(kCodeRealPlayerRecogniser)), 11, kConstantsRealPlayerRecogniser);
}

// Rewriter:
constexpr std::uint32_t kCodeRewriter[] = {
    0x00000022, 0x00000125, 0x00000122, 0x00000225, 0x00000222, 0x00000325, 0x00000322, 0x00000425,
    0x00000422, 0x00000525, 0x00000522, 0x00000625, 0x00000622, 0x00000725, 0x00000224, 0x0000003a,
    0x0000003f, 0x00000042, 0x00000036, 0x00000201, 0x0000001b, 0x00000007, 0x00000324, 0x0000003a,
    0x0000003f, 0x00000042, 0x00000036, 0x00000201, 0x0000001b, 0x00000007, 0x00000424, 0x0000003a,
    0x0000003f, 0x00000042, 0x00000036, 0x00000201, 0x0000001b, 0x00000007, 0x00000524, 0x0000003a,
    0x0000003f, 0x00000042, 0x00000036, 0x00000201, 0x0000001b, 0x00000007, 0x00000624, 0x0000003a,
    0x0000003f, 0x00000042, 0x00000036, 0x00000201, 0x0000001b, 0x00000007, 0x00000724, 0x0000003a,
    0x0000003f, 0x00000042, 0x00000036, 0x00000201, 0x0000001b, 0x00000007, 0x00000719, 0x0000000a,
};

// clang-format off
const BuiltinWord kConstantsRewriter[] = {
    kBuiltinTemplate, 8, kNoArgumentsSlot,
    kBuiltinFunction, BuildFlashVersionAtLeast,
    kBuiltinFunction, BuildFlashVariableRecogniser,
    kBuiltinFunction, BuildFlashActXRecogniser,
    kBuiltinFunction, BuildFsCommandRecogniser,
    kBuiltinFunction, BuildVersionLoopRecogniser,
    kBuiltinFunction, BuildFlashInstalledListRecogniser,
    kBuiltinFunction, BuildRealPlayerRecogniser,
    kBuiltinString, "VHVBS",
    kBuiltinEnd,
};
// clang-format on

FunctionTemplate* BuildRewriter() {
    // The one parameter is S, the wrapped text. The 8 in the template header agrees with S, F and
    // r1 to r6, while the 8 constants are the seven inner functions and the string to throw. The
    // recognisers take no arguments and read S and F from this function's scope, so they work only
    // as its inner functions. A true from one of them ends the rewriter with undefined; "VHVBS" is
    // thrown only after all six have answered false.
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm, 1, kCodeRewriter,
                                static_cast<std::uint32_t>(std::size(kCodeRewriter)), 8, kConstantsRewriter);
}

}  // namespace

// Gives the rewriter a name outside the unnamed namespace, which hides the tables and the other
// builders. It keeps no template itself, so holding on to the result is the caller's part.
FunctionTemplate* BuildVbScriptRewriter() {
    return BuildRewriter();
}

void InstallVbScriptRewriter(ScriptGlobalObject* global) {
    // Passes the builder itself, not a finished template, so the template need not exist before
    // the first installation. The name must be the one the wrapped element text calls. The
    // attributes keep page scripts from overwriting or deleting the function, and a for-in loop
    // over the global object does not list it.
    InstallEmbedderFunction(global, BuildVbScriptRewriter, kVbScriptRewriterName,
                            kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete);
}

// Must be called before the first global object that needs the function is made: objects that
// already exist do not get it, and a wrapped VBScript element there would find nothing to call.
void RegisterVbScriptRewriter() {
    // Hands over only the function's address; InstallVbScriptRewriter itself runs later, when a
    // global object is made.
    SetGlobalObjectExtension(InstallVbScriptRewriter);
}

}  // namespace velka
