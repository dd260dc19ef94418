#pragma once

namespace velka {

// A test mode: with it on, the interpreter runs every instruction through
// its step and none through the fast loop's own handlers, so that the
// engine's tests check the step's copy of the instructions the fast loop
// runs as well as the fast loop's. Off by default; set it before scripts
// run.
void SetInterpreterStepOnly(bool on);

}  // namespace velka
