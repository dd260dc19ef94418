#include "ecmascript/gc/cell_operations.h"

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

void TraceNothing(void*) {}

void TraceString(void* cell) {
    GcPush(static_cast<StringValue*>(cell)->buffer);
}

// Indexed by cell type. Types whose cells are made elsewhere in the engine
// trace nothing until those cells exist.
constexpr CellOperations kCellOperations[16] = {
    /* 0 free */ {TraceNothing, nullptr},
    /* 1 leaf */ {TraceNothing, nullptr},
    /* 2 code object */ {TraceNothing, nullptr},
    /* 3 function template */ {TraceNothing, nullptr},
    /* 4 pointer array */ {TraceNothing, nullptr},
    /* 5 value array */ {TraceNothing, nullptr},
    /* 6 object scope node */ {TraceNothing, nullptr},
    /* 7 activation record */ {TraceNothing, nullptr},
    /* 8 string */ {TraceString, nullptr},
    /* 9 property segment */ {TraceNothing, nullptr},
    /* 10 native function */ {TraceNothing, nullptr},
    /* 11 unused */ {TraceNothing, nullptr},
    /* 12 object */ {TraceNothing, nullptr},
    /* 13 global object */ {TraceNothing, nullptr},
    /* 14 host-traced object */ {TraceNothing, nullptr},
    /* 15 host-traced global object */ {TraceNothing, nullptr},
};

}  // namespace

const CellOperations& OperationsOfCellType(CellType type) {
    return kCellOperations[static_cast<unsigned>(type) & 0xF];
}

}  // namespace velka
