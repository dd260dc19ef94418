#pragma once

#include "ecmascript/gc/cell_header.h"

namespace velka {

// What the collector does with a cell of each type: trace its references
// (through GcPush and GcMarkOnly) and finalise it when it dies. Indexed by
// the cell type of the header word.
struct CellOperations {
    void (*trace)(void* cell);
    void (*finalise)(void* cell);
};

const CellOperations& OperationsOfCellType(CellType type);

}  // namespace velka
