#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

struct StringValue;

// The replacement text of one match for a replacement string: $$, $&, $`,
// $' and $1 to $99 (only as far as the match has groups) are expanded; the
// replacement string itself when it holds no such sequence. `match` is the
// match array (the whole match and the groups), `index` the match's start
// in `subject`.
StringValue* ExpandReplacement(StringValue* replacement, ScriptObject* match, StringValue* subject, int index);

// Makes String.prototype.replace for the realm: a native function that
// answers a string this with a RegExp or a string and a replacement string
// itself, and hands any other call to a script function over a private
// scope of native helpers (the match of a RegExp without its exec
// property, conversions and the expansion above), kept by the realm.
void InstallStringReplace(ScriptGlobalObject* global, ScriptObject* string_prototype);

}  // namespace velka
