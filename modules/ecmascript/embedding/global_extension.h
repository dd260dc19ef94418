#pragma once

#include "ecmascript/embedding/builtin_function_builder.h"

namespace velka {

class ScriptGlobalObject;

// What the embedder adds to every global object after the global functions
// (the browser's script host adds its VBScript rewriting function). Null,
// the default, adds nothing. Out of memory in the extension throws -2.
using GlobalObjectExtension = void (*)(ScriptGlobalObject* global);
void SetGlobalObjectExtension(GlobalObjectExtension extension);

// Puts on the global object, under the name with the attributes, a
// function of the embedder's precompiled template: the builder makes the
// template on first use and the engine keeps it for its life (one such
// template per engine). The function's scope holds only the global object.
// Out of memory throws -2.
void InstallEmbedderFunction(ScriptGlobalObject* global, BuiltinBuilder builder, const char16_t* name,
                             unsigned attributes);

}  // namespace velka
