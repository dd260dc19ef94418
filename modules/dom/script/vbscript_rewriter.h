#pragma once

namespace velka {

class ScriptGlobalObject;
struct FunctionTemplate;

// The template of the rewriting function that a wrapped VBScript element
// calls with its text (see vbscript_source.h). The function answers
// undefined for the plug-in detection snippets it recognises and throws the
// string "VHVBS" for any other text, so that the document shows its
// NOSCRIPT content. The standard library builds it once per engine. Out of
// memory throws -2.
//
// The recognised snippets test for Flash (a variable set to the test, the
// flashActX function, a loop over versions, flash2Installed to
// flash7Installed), an FSCommand handler (nothing to do) and RealPlayer;
// their effects are done in script, with the navigator's MIME types and
// plug-ins.
FunctionTemplate* BuildVbScriptRewriter();

// Installs a function of the rewriter's template (built on first use and
// kept by the engine) on the global object as "__Velka_Internal_VHVBS"
// (ReadOnly, DontEnum, DontDelete), its scope holding only the global
// object. Out of memory throws -2.
void InstallVbScriptRewriter(ScriptGlobalObject* global);

// Makes the standard library install the rewriting function on every global
// object made from now on.
void RegisterVbScriptRewriter();

}  // namespace velka
