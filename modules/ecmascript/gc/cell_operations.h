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

// The operations by cell type; read inline, as the collector asks for every
// cell it traces or sweeps.
extern const CellOperations kCellOperationsByType[16];

inline const CellOperations& OperationsOfCellType(CellType type) {
    return kCellOperationsByType[static_cast<unsigned>(type) & 0xF];
}

}  // namespace velka
