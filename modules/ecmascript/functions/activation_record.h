#pragma once

#include <cstdint>

namespace velka {

// One running call of a script function (cell type 7), kept so that the
// function's arguments object can be made on first use and can reach the
// call's parameters. Records of one function form a stack through next.
struct ActivationRecord {
    // The arguments object once made, else the call's value-array or object
    // scope node.
    void* value_source;
    // Bits 0-15 the argument count, bit 16 set once the arguments object exists.
    uint32_t word;
    ActivationRecord* next;

    uint32_t ArgumentCount() const { return word & kMostArguments; }
    bool HasArgumentsObject() const { return (word & kHasArgumentsObject) != 0; }

    // The most arguments a call can pass.
    static constexpr uint32_t kMostArguments = 0xFFFF;
    static constexpr uint32_t kHasArgumentsObject = 1u << 16;
};

ActivationRecord* NewActivationRecord();
void TraceActivationRecord(void* cell);

}  // namespace velka
