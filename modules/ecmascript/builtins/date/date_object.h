#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// A new Date object (class Date) holding TimeClip(time).
ScriptObject* DateCreate(ScriptObject* prototype, double time);
// The time value of a Date object.
double DateTimeValue(ScriptObject* date);

// The Date constructor called (the text of the current time) and
// constructed.
[[nodiscard]] int DateCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int DateConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// Fills the Date prototype (a Date object holding NaN) with its methods and
// the realm's Date constructor (DateCall, DateConstruct) with parse and UTC.
// Out of memory throws -2.
void InstallDate(ScriptObject* global, ScriptObject* date_prototype, ScriptObject* constructor);

}  // namespace velka
