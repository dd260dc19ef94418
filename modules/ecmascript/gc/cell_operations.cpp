#include "ecmascript/gc/cell_operations.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/pointer_array.h"
#include "ecmascript/objects/property_segment.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

void TraceNothing(void*) {}

void TraceString(void* cell) {
    GcPush(static_cast<StringValue*>(cell)->buffer);
}

}  // namespace

// Indexed by cell type. Objects of every kind trace and finalise through their virtual methods.
const CellOperations kCellOperationsByType[16] = {
    /* 0 free */ {TraceNothing, nullptr},
    /* 1 leaf */ {TraceNothing, nullptr},
    /* 2 code object */ {TraceCodeObject, nullptr},
    /* 3 function template */ {TraceFunctionTemplate, nullptr},
    /* 4 pointer array */ {TracePointerArray, nullptr},
    /* 5 value array */ {TraceValueArrayNode, nullptr},
    /* 6 object scope node */ {TraceObjectScopeNode, nullptr},
    /* 7 activation record */ {TraceActivationRecord, nullptr},
    /* 8 string */ {TraceString, nullptr},
    /* 9 property segment */ {TraceSegmentChain, nullptr},
    /* 10 native function */ {TraceObjectCell, FinaliseObjectCell},
    /* 11 unused */ {TraceNothing, nullptr},
    /* 12 object */ {TraceObjectCell, FinaliseObjectCell},
    /* 13 global object */ {TraceObjectCell, FinaliseObjectCell},
    /* 14 host-traced object */ {TraceObjectCell, FinaliseObjectCell},
    /* 15 host-traced global object */ {TraceObjectCell, FinaliseObjectCell},
};

}  // namespace velka
