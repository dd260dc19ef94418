#pragma once

namespace velka {

// Whether this run of the tests asked for the interpreter's step-only mode
// (the environment variable VELKA_STEP_ONLY is set, as ctest's
// ecmascript_step_only does).
bool StepOnlyRequested();

}  // namespace velka
