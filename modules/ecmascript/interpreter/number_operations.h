#pragma once

#include <cmath>
#include <cstdint>

#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/script_value.h"

namespace velka {

// The arithmetic, bitwise and comparison instructions on numbers, shared
// by the instruction step and the fast loop.

// The number of a primitive operand; numbers themselves skip the call.
inline double NumberOf(ScriptValue value) {
    return value.IsNumber() ? value.AsNumber() : PrimitiveToNumber(value).AsNumber();
}

// a % b for the common case of a positive integer by a positive one,
// where the integer remainder equals fmod's; else fmod with the infinite
// divisor rule.
inline double Remainder(double a, double b) {
    if (a > 0 && a <= 2147483647.0 && b >= 1 && b <= 2147483647.0) {
        auto x = static_cast<int32_t>(a);
        auto y = static_cast<int32_t>(b);
        if (x == a && y == b) return x % y;
    }
    return std::isinf(b) && std::isfinite(a) ? a : std::fmod(a, b);
}

// SUB, MUL, DIV or MOD of two numbers.
template <Opcode kOperation>
inline double Arithmetic(double a, double b) {
    if constexpr (kOperation == Opcode::kSub) {
        return a - b;
    } else if constexpr (kOperation == Opcode::kMul) {
        return a * b;
    } else if constexpr (kOperation == Opcode::kDiv) {
        return a / b;
    } else {
        return Remainder(a, b);
    }
}

inline double Arithmetic(Opcode opcode, double a, double b) {
    switch (opcode) {
        case Opcode::kSub:
            return Arithmetic<Opcode::kSub>(a, b);
        case Opcode::kMul:
            return Arithmetic<Opcode::kMul>(a, b);
        case Opcode::kDiv:
            return Arithmetic<Opcode::kDiv>(a, b);
        default:
            return Arithmetic<Opcode::kMod>(a, b);
    }
}

// A shift or bitwise operation (SHL to BIT_XOR) of two numbers.
template <Opcode kOperation>
inline double BitOperation(double a, double b) {
    int32_t x = DoubleToInt32(a);
    int32_t y = DoubleToInt32(b);
    auto count = static_cast<uint32_t>(y) & 31;
    if constexpr (kOperation == Opcode::kShl) {
        return static_cast<int32_t>(static_cast<uint32_t>(x) << count);
    } else if constexpr (kOperation == Opcode::kSar) {
        return x >> count;
    } else if constexpr (kOperation == Opcode::kShr) {
        return static_cast<uint32_t>(x) >> count;
    } else if constexpr (kOperation == Opcode::kBitAnd) {
        return x & y;
    } else if constexpr (kOperation == Opcode::kBitOr) {
        return x | y;
    } else {
        return x ^ y;
    }
}

inline double BitOperation(Opcode opcode, double a, double b) {
    switch (opcode) {
        case Opcode::kShl:
            return BitOperation<Opcode::kShl>(a, b);
        case Opcode::kSar:
            return BitOperation<Opcode::kSar>(a, b);
        case Opcode::kShr:
            return BitOperation<Opcode::kShr>(a, b);
        case Opcode::kBitAnd:
            return BitOperation<Opcode::kBitAnd>(a, b);
        case Opcode::kBitOr:
            return BitOperation<Opcode::kBitOr>(a, b);
        default:
            return BitOperation<Opcode::kBitXor>(a, b);
    }
}

// LT, LE, GT, GE, EQ or NE (strict or not, alike on numbers) of two numbers.
template <Opcode kTest>
inline bool CompareNumbers(double a, double b) {
    if constexpr (kTest == Opcode::kLt) {
        return a < b;
    } else if constexpr (kTest == Opcode::kLe) {
        return a <= b;
    } else if constexpr (kTest == Opcode::kGt) {
        return b < a;
    } else if constexpr (kTest == Opcode::kGe) {
        return b <= a;
    } else if constexpr (kTest == Opcode::kEq) {
        return a == b;
    } else {
        return a != b;
    }
}

}  // namespace velka
