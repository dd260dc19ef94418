#pragma once

namespace velka {

class ScriptObject;

// A collection on the host's request, unless a slice or a collection runs
// or little was allocated since the last one; 0.
[[nodiscard]] int EsForceCollection();

// For the host's tracing of the engine objects it holds: with hostFlag set
// on a host-backed object, records that the host traced it; marks the object
// and what it reaches and answers 0, or 1 when it is null or already marked.
[[nodiscard]] int EsMarkObject(ScriptObject* object, bool host_flag);

}  // namespace velka
