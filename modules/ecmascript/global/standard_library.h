#pragma once

namespace velka {

class ScriptGlobalObject;

// A new global object of the class name with every standard prototype,
// constructor, error class, Math, the global constants and the global
// functions. Out of memory throws -2.
ScriptGlobalObject* CreateScriptGlobalObject(const char* class_name);

// Fills an empty global object in the fixed order of the library, the
// embedder's extension (global_extension.h) last among the global
// functions.
void SetUpStandardLibrary(ScriptGlobalObject* global);

// Installs the libraries that make their own prototypes and constructors:
// Object, Boolean, Array, String, RegExp and String's regular-expression
// methods, in that order (the last step of the set-up).
void InstallObjectLibraries(ScriptGlobalObject* global);

}  // namespace velka
