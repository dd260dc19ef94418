#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// A new Date object (class Date) holding TimeClip(time).
ScriptObject* DateCreate(ScriptObject* prototype, double time);
// The time value of a Date object.
double DateTimeValue(ScriptObject* date);

// Fills the Date prototype (a Date object holding NaN) with its methods and
// answers the realm's Date constructor with parse and UTC. Out of memory
// throws -2.
ScriptObject* InstallDate(ScriptObject* global, ScriptObject* datePrototype);

}  // namespace velka
